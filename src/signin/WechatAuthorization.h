#pragma once

#include <QString>
#include <QUrl>

#include <optional>

#include "signin/UriComponents.h"

// The checked address of the WeChat authorisation page (the page with the QR code). Its query
// names the address WeChat sends the browser to once the user has confirmed ("redirect_uri")
// and the anti-forgery value of this attempt ("state"). Every address the page navigates to
// is tested against that redirect target; the authorisation code is taken only from a
// redirect that carries exactly one code and exactly this attempt's state.
// Pure: nothing here reads or changes anything but its arguments.
struct WechatAuthorization {
    QUrl url;                         // the page address as received
    UriComponents callbackComponents; // the redirect target
    QString state;                    // never empty

    // The backend's text: trimmed; none when empty, not an address, or refused by parse().
    static std::optional<WechatAuthorization> fromResultText(const QString &text);
    // None unless the address is http(s) with a host and no user part, names exactly one
    // redirect target (with a scheme, no user part, and a host when it is http(s)), and
    // carries exactly one non-empty state: without one no redirect could be told apart from
    // a forged one.
    static std::optional<WechatAuthorization> parse(const QString &address);

    // Whether the address is the redirect target: no user part; scheme and host equal in any
    // letter case, effective ports equal, percent-encoded paths equal exactly. Query and
    // fragment are not compared.
    bool matchesCallback(const QString &address) const;
    bool matchesCallback(const QUrl &address) const;

    // The explicit port, else 80 for http and 443 for https, else none.
    static std::optional<int> effectivePort(const UriComponents &components);

    // The code of a redirect to the target: exactly one "code" item whose value, trimmed, is
    // not empty (the trimmed value is returned), and exactly one "state" item whose value
    // (none counts as empty) equals this attempt's state exactly. None otherwise.
    std::optional<QString> extractCode(const QString &address) const;
    std::optional<QString> extractCode(const QUrl &address) const;

    bool operator==(const WechatAuthorization &) const = default;
};
