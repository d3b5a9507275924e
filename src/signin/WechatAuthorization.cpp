/*
 * Checks the address of the authorisation page and later picks the login code out of the redirect.
 * parse() keeps the redirect target and the state from the page's query; matchesCallback()
 * compares an address with that target, and extractCode() reads code and state only after a match.
 * Comparisons use UriComponents, so paths are compared with their escapes as written; the QUrl
 * overloads encode the address first and then go the same way.
 */
#include "signin/WechatAuthorization.h"

namespace {

bool isWebScheme(const std::optional<QString> &scheme) {
    if (!scheme)
        return false;
    const QString s = scheme->toLower();
    return s == QLatin1String("http") || s == QLatin1String("https");
}

bool hasUserPart(const UriComponents &c) {
    return c.user || c.password;
}

bool sameIgnoringCase(const std::optional<QString> &a, const std::optional<QString> &b) {
    // Two absent parts are equal, as for the hosts of "app:done" and "app:done?code=1"; an absent
    // part and an empty one are not.
    if (!a || !b)
        return !a && !b;
    return a->compare(*b, Qt::CaseInsensitive) == 0;
}

QString encoded(const QUrl &url) {
    return QString::fromUtf8(url.toEncoded(QUrl::FullyEncoded));
}

} // namespace

std::optional<WechatAuthorization> WechatAuthorization::fromResultText(const QString &text) {
    const QString address = text.trimmed();
    if (address.isEmpty())
        return std::nullopt;
    return parse(address);
}

std::optional<WechatAuthorization> WechatAuthorization::parse(const QString &address) {
    const auto page = UriComponents::split(address);
    if (!page || !isWebScheme(page->scheme) || !page->host || page->host->isEmpty() || hasUserPart(*page))
        return std::nullopt;

    const auto redirects = page->queryItems(QStringLiteral("redirect_uri"));
    // A repeated name is refused, because it would leave open which target counts.
    if (redirects.size() != 1 || !redirects.first().value)
        return std::nullopt;
    const auto callback = UriComponents::split(*redirects.first().value);
    if (!callback || !callback->scheme || callback->scheme->isEmpty() || hasUserPart(*callback))
        return std::nullopt;
    if (isWebScheme(callback->scheme) && (!callback->host || callback->host->isEmpty()))
        return std::nullopt;

    const auto states = page->queryItems(QStringLiteral("state"));
    if (states.size() != 1 || states.first().value.value_or(QString()).isEmpty())
        return std::nullopt;

    // The address has to satisfy both parsers: the checks above used UriComponents, but the page
    // address is kept as a QUrl.
    const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return WechatAuthorization{url, *callback, *states.first().value};
}

std::optional<int> WechatAuthorization::effectivePort(const UriComponents &components) {
    if (components.port)
        return components.port;
    const QString scheme = components.scheme.value_or(QString()).toLower();
    if (scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("https"))
        return 443;
    return std::nullopt;
}

bool WechatAuthorization::matchesCallback(const QString &address) const {
    const auto c = UriComponents::split(address);
    if (!c || hasUserPart(*c))
        return false;
    return sameIgnoringCase(c->scheme, callbackComponents.scheme) &&
           sameIgnoringCase(c->host, callbackComponents.host) &&
           effectivePort(*c) == effectivePort(callbackComponents) && c->path == callbackComponents.path;
}

bool WechatAuthorization::matchesCallback(const QUrl &address) const {
    return matchesCallback(encoded(address));
}

std::optional<QString> WechatAuthorization::extractCode(const QString &address) const {
    if (!matchesCallback(address))
        return std::nullopt;
    // The match above has already split this same text, so c holds a value here.
    const auto c = UriComponents::split(address);
    const auto codes = c->queryItems(QStringLiteral("code"));
    if (codes.size() != 1 || !codes.first().value)
        return std::nullopt;
    const QString code = codes.first().value->trimmed();
    if (code.isEmpty())
        return std::nullopt;
    const auto states = c->queryItems(QStringLiteral("state"));
    // Both states are percent-decoded but, unlike the code, not trimmed: a trailing blank makes
    // them differ.
    if (states.size() != 1 || states.first().value.value_or(QString()) != state)
        return std::nullopt;
    return code;
}

std::optional<QString> WechatAuthorization::extractCode(const QUrl &address) const {
    return extractCode(encoded(address));
}
