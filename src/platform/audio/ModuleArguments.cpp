/*
 * Reads module argument strings into a map in one left-to-right scan, and writes quoted text that
 * the same scan reads back.
 */
#include "platform/audio/ModuleArguments.h"

namespace ModuleArguments {

QMap<QString, QString> parse(const QString &arguments) {
    QMap<QString, QString> out;
    const qsizetype n = arguments.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && arguments.at(i).isSpace())
            ++i;
        const qsizetype keyStart = i;
        while (i < n && arguments.at(i) != '=' && !arguments.at(i).isSpace())
            ++i;
        const QString key = arguments.mid(keyStart, i - keyStart);
        if (i >= n || arguments.at(i) != '=') {
            if (!key.isEmpty())
                out.insert(key, QString()); // a bare key
            continue;
        }
        ++i; // '='
        QString value;
        QChar quote;
        if (i < n && (arguments.at(i) == '"' || arguments.at(i) == '\'')) {
            quote = arguments.at(i);
            ++i;
        }
        while (i < n) {
            const QChar c = arguments.at(i);
            // The escape is tested before the end of the value, quoted or not, so an escaped quote
            // or blank does not end it: a="x\"y" gives a the value x"y. A lone backslash at the
            // very end is kept.
            if (c == '\\' && i + 1 < n) {
                value += arguments.at(i + 1);
                i += 2;
                continue;
            }
            if (quote.isNull() ? c.isSpace() : c == quote)
                break;
            value += c;
            ++i;
        }
        if (!quote.isNull() && i < n)
            ++i; // closing quote
        out.insert(key, value);
    }
    return out;
}

QString pair(const QString &key, const QString &value) {
    QString escaped = value;
    // Backslashes go first; doubling them after the quotes were escaped would also double the ones
    // just added.
    escaped.replace('\\', QLatin1String("\\\\")).replace('"', QLatin1String("\\\""));
    return key + QLatin1String("=\"") + escaped + '"';
}

QString descriptionProperty(const QString &description) {
    QString plain = description;
    // Without these characters the result can be nested in another quoted value.
    plain.remove('\'').remove('"').remove('\\');
    return QLatin1String("device.description='") + plain + '\'';
}

} // namespace ModuleArguments
