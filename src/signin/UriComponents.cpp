/*
 * Cuts an address into optional parts and reads its query as names and values. split() first
 * checks the characters and escapes of the whole text, then finds the parts with one regular
 * expression and checks scheme, port and host separately. Escapes stay as written in the parts;
 * queryItems() decodes them only after cutting at "&" and "=", so an encoded separator stays
 * inside its item.
 */
#include "signin/UriComponents.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QUrl>

namespace {

bool isUnreserved(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'.' || c == u'_' || c == u'~';
}

bool isSubDelim(QChar c) {
    return QStringView(u"!$&'()*+,;=").contains(c);
}

bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Every character may appear somewhere in an address, and every "%" starts an escape.
bool wellFormed(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%') {
            if (i + 2 >= text.size() || !isHex(text.at(i + 1)) || !isHex(text.at(i + 2)))
                return false;
            // With the loop's own increment this passes the whole escape: a "%2F" at index 0
            // continues at index 3.
            i += 2;
            continue;
        }
        if (!isUnreserved(c) && !isSubDelim(c) && !QStringView(u":/?#[]@").contains(c))
            return false;
    }
    return true;
}

bool validRegName(QStringView host) {
    for (QChar c : host) {
        // A "%" can pass here because wellFormed() has already checked the two digits after it.
        if (!isUnreserved(c) && !isSubDelim(c) && c != u'%')
            return false;
    }
    return true;
}

QString decoded(QStringView text) {
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

std::optional<UriComponents> UriComponents::split(const QString &address) {
    if (!wellFormed(address))
        return std::nullopt;
    // The splitting expression of RFC 3986, appendix B.
    static const QRegularExpression generic(
        QStringLiteral(R"(^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?$)"));
    const QRegularExpressionMatch m = generic.match(address);
    if (!m.hasMatch())
        return std::nullopt;

    UriComponents out;
    if (m.capturedLength(1) > 0) {
        static const QRegularExpression schemeSyntax(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
        if (!schemeSyntax.match(m.captured(2)).hasMatch())
            return std::nullopt;
        out.scheme = m.captured(2);
    }
    if (m.capturedLength(3) > 0) {
        QString authority = m.captured(4);
        // The last "@" ends the user part: "a@b@h" gives the user "a@b" and the host "h".
        const qsizetype at = authority.lastIndexOf(u'@');
        if (at >= 0) {
            const QString userInfo = authority.left(at);
            const qsizetype colon = userInfo.indexOf(u':');
            out.user = colon < 0 ? userInfo : userInfo.left(colon);
            if (colon >= 0)
                out.password = userInfo.mid(colon + 1);
            authority = authority.mid(at + 1);
        }
        QString host = authority;
        // The port follows the last ":" outside an IP literal's brackets.
        const qsizetype colon = authority.lastIndexOf(u':');
        // "[::1]:80" is cut after the bracket into "[::1]" and 80, while in a bare "[::1]" the
        // last ":" lies before the "]" and nothing is cut.
        if (colon >= 0 && colon > authority.lastIndexOf(u']')) {
            host = authority.left(colon);
            const QString port = authority.mid(colon + 1);
            if (!port.isEmpty()) {
                bool ok = false;
                const int number = port.toInt(&ok);
                // toInt() accepts a leading sign, so "+80" would pass as 80 without the separate
                // test.
                if (!ok || number < 0 || number > 65535 || port.contains(u'+') || port.contains(u'-'))
                    return std::nullopt;
                out.port = number;
            }
        }
        const bool literal = host.startsWith(u'[') && host.endsWith(u']');
        // A bracketed literal holds colons that validRegName() refuses, so it skips that test.
        // Elsewhere a leftover colon fails: "a:b:80" leaves the host "a:b".
        if (!literal && !validRegName(host))
            return std::nullopt;
        out.host = host;
    }
    out.path = m.captured(5);
    if (m.capturedLength(6) > 0)
        out.query = m.captured(7);
    if (m.capturedLength(8) > 0)
        out.fragment = m.captured(9);
    return out;
}

QList<UriComponents::QueryItem> UriComponents::queryItems() const {
    QList<QueryItem> items;
    if (!query || query->isEmpty())
        return items;
    // Empty pieces are kept: "a&&b" gives three items, the middle one with an empty name and no
    // value.
    for (QStringView part : QStringView(*query).split(u'&')) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            items.append({decoded(part), std::nullopt});
        else
            items.append({decoded(part.left(eq)), decoded(part.mid(eq + 1))});
    }
    return items;
}

QList<UriComponents::QueryItem> UriComponents::queryItems(const QString &name) const {
    QList<QueryItem> out;
    for (const QueryItem &item : queryItems()) {
        if (item.name == name)
            out.append(item);
    }
    return out;
}
