/*
 * Turns replies and frames of the high-precision engine into usable values, and session values
 * into what the text translation is sent. Nothing here keeps state between calls. A reply without
 * usable content comes back as nullopt, and an address without a base as an empty string, so
 * callers have to test the result before going on.
 */
#include "session/HighPrecisionWire.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "core/JsonFields.h"
#include "platform/config/AppConfig.h"
#include "platform/log/LogPrint.h"

std::optional<QString> HighPrecisionWire::asrKey(const QJsonValue &result) {
    if (!result.isString())
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(result.toString().toUtf8());
    // Text that does not parse gives a null document, whose object() is empty, so looking the key
    // up before the isObject test below is harmless.
    const QJsonValue key = doc.object().value(QLatin1String("asr_key"));
    if (!doc.isObject() || !key.isString())
        return std::nullopt;
    return key.toString();
}

std::optional<KzrFrame> HighPrecisionWire::readFrame(const QString &frame) {
    if (frame.isEmpty())
        return std::nullopt;
    return KzrFrame::parse(frame);
}

QString HighPrecisionWire::textTranslationCode(const QString &translationKey) {
    if (translationKey == QLatin1String("zh-Hans") || translationKey == QLatin1String("zh-CN"))
        return QStringLiteral("zh");
    return translationKey;
}

QString HighPrecisionWire::textTranslationBase(const QList<SecretListModel> &services) {
    // The search ends at the first match even if the endpoint it selects is empty. An empty list,
    // or one without target 1, falls through to the ordinary base.
    for (const SecretListModel &s : services) {
        if (s.target == 1)
            return s.local != 0 ? AppConfig::translateLocalBase() : AppConfig::translateBase();
    }
    return AppConfig::translateBase();
}

QString HighPrecisionWire::textTranslationAddress(const QString &base, const QString &sourceKey,
                                                  const QString &targetKey) {
    if (base.isEmpty())
        return {};
    QString root = base;
    // Trailing slashes go first so that the path gets exactly one: "host//" with "en" and
    // "zh-Hans" gives "host/translation_en_zh".
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + QStringLiteral("/translation_") + textTranslationCode(sourceKey) + QLatin1Char('_') +
           textTranslationCode(targetKey);
}

std::optional<QString> HighPrecisionWire::trimMatches(const QString &pattern, const QString &text) {
    const QRegularExpression regex(pattern);
    if (!regex.isValid()) {
        logPrint(QStringLiteral("Error when create regex!"));
        return std::nullopt;
    }
    QStringList matches;
    // Matches are taken from the untouched text before any replacement. With the punctuation
    // pattern, "Hi,  all" yields the match ",  ", which is trimmed to "," and gives "Hi,all".
    for (auto it = regex.globalMatch(text); it.hasNext();)
        matches << it.next().captured(0);
    QString out = text;
    for (const QString &m : matches)
        out.replace(m, m.trimmed());
    return out;
}

QString HighPrecisionWire::cleanedText(const QString &text) {
    return trimMatches(kPunctuationSpaces, text).value_or(QString());
}

std::optional<HighPrecisionWire::TextTranslation>
HighPrecisionWire::readTextTranslation(const QJsonValue &reply) {
    const QJsonObject o = reply.toObject();
    TextTranslation t{Lenient::string(o, QStringLiteral("text")),
                      Lenient::string(o, QStringLiteral("translated_text"))};
    if (t.text.isEmpty() || t.translated.isEmpty())
        return std::nullopt;
    return t;
}
