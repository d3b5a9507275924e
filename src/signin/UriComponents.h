#pragma once

#include <QList>
#include <QString>

#include <optional>

// An address split into its parts by the generic syntax of URIs (RFC 3986), without resolving
// it against any base and without normalising anything: the path, query and fragment keep
// the form they were written in. A part that is absent differs from an empty one ("http://h?"
// has an empty query, "http://h" none).
struct UriComponents {
    std::optional<QString> scheme;
    std::optional<QString> user;     // present whenever the authority has a user part ("@")
    std::optional<QString> password; // present when that part holds a ":"
    std::optional<QString> host;
    std::optional<int> port; // an empty port ("h:") counts as none
    QString path;            // percent-encoded, as written
    std::optional<QString> query;
    std::optional<QString> fragment;

    // One "&"-separated part of the query, split at its first "="; both percent-decoded, a "+"
    // stays a "+". No "=" means no value.
    struct QueryItem {
        QString name;
        std::optional<QString> value;
        bool operator==(const QueryItem &) const = default;
    };

    // None when the text is not an address: a character outside those an address may hold
    // (blanks and controls among them), a "%" not followed by two hex digits, a malformed
    // scheme, host or port.
    static std::optional<UriComponents> split(const QString &address);

    QList<QueryItem> queryItems() const;
    // The items of that name (compared exactly), in order.
    QList<QueryItem> queryItems(const QString &name) const;

    bool operator==(const UriComponents &) const = default;
};
