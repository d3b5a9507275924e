/*
 * Copies the text one UTF-16 unit at a time, replacing the few that would break a script literal.
 */
#include "ai/ScriptLiteral.h"

QString jsEscapeLiteral(const QString &text) {
    // One pass, one allocation: answers of a megabyte go through here.
    QString out;
    // Leaves room for one escape in eight characters: 800 characters reserve 916. More escapes
    // merely make the string grow.
    out.reserve(text.size() + text.size() / 8 + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\'':
            out += QLatin1String("\\'");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            break;
        // Older script engines treat these two separators as line ends, which would cut the
        // literal short.
        case 0x2028:
            out += QLatin1String("\\u2028");
            break;
        case 0x2029:
            out += QLatin1String("\\u2029");
            break;
        default:
            out += c;
        }
    }
    return out;
}
