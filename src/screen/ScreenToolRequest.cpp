/*
 * Builds the two addresses the engine calls and tidies the text it sends. The picture upload gets
 * a path with query parameters, while a line of text gets a full address whose base depends on the
 * stored service entries and whose last part names the language pair. The functions keep no state,
 * so they can be called in any order.
 */
#include "screen/ScreenToolRequest.h"

#include <QRegularExpression>
#include <QUrl>

QString ScreenToolRequest::serverPath(const LanguageListModel &source, const LanguageListModel &target) {
    const auto code = [](const QString &c) { return QString::fromLatin1(QUrl::toPercentEncoding(c)); };
    return QStringLiteral("/api/Translation/BaiduTanslation?from=") + code(source.originalKey) +
           QStringLiteral("&to=") + code(target.translationKey) + QStringLiteral("&paste=1&type=13");
}

// Wider than targetCode(): "zh-Hant" becomes "zh" as a source but stays "zh-Hant" as a target, so
// the requested script still reaches the service.
QString ScreenToolRequest::sourceCode(const QString &translationKey) {
    static const QStringList chinese = {"zh-Hans", "zh-CN", "yue-Hans", "zh-Hant", "yue-Hant"};
    return chinese.contains(translationKey) ? QStringLiteral("zh") : translationKey;
}

QString ScreenToolRequest::targetCode(const QString &translationKey) {
    if (translationKey == QLatin1String("zh-Hans") || translationKey == QLatin1String("zh-CN"))
        return QStringLiteral("zh");
    return translationKey;
}

QString ScreenToolRequest::textTranslationAddress(const QList<SecretListModel> &secrets,
                                                  const LanguageListModel &source,
                                                  const LanguageListModel &target, const QString &mainBase,
                                                  const QString &localBase) {
    QString base = mainBase;
    for (const SecretListModel &s : secrets) {
        if (s.target != 1)
            continue;
        if (s.local != 0)
            base = localBase;
        // The first entry with target 1 decides even when it keeps the main base; a later one with
        // local set is not looked at.
        break;
    }
    // The path added below starts with a slash, so a base ending in one or more would double it.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const auto code = [](const QString &c) { return QString::fromLatin1(QUrl::toPercentEncoding(c)); };
    return base + QStringLiteral("/translation_") + code(sourceCode(source.translationKey)) +
           QLatin1Char('_') + code(targetCode(target.translationKey));
}

// Matches are taken from the untouched text while the copy is edited, so edits cannot shift the
// iteration. "Hi, you. Ok" becomes "Hi,you.Ok".
QString ScreenToolRequest::applyPunctuationRegex(const QString &text) {
    static const QRegularExpression re(QStringLiteral("[\\p{P}] +"));
    QString out = text;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QString matched = it.next().captured();
        out.replace(matched, matched.trimmed());
    }
    return out;
}

QString ScreenToolRequest::cleanLine(const QString &text) {
    return applyPunctuationRegex(text).replace(QStringLiteral("\\'"), QStringLiteral("'"));
}
