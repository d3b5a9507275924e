#pragma once

#include <QColor>
#include <QJsonObject>
#include <QString>

#include <optional>

// One network line: a backend host the REST client can go through. The record keeps the
// members of the line list file as received; the view adds the measured speed and its colour.
struct NetLine {
    QJsonObject record; // "type", "name", "host", "sort", ... as in the list file
    QString speed;      // "%.0fms", "失败" for a failed probe, empty before measuring
    QColor color;       // colour of the speed text; invalid before measuring

    // The line's name when it is text, else "自动线路".
    QString name() const;
    bool hasTextName() const;
    // The host as text ("" when absent or not text).
    QString host() const;

    // The base address this line stands for: "https://" + host, or the default API base when
    // the line has no host.
    QString baseAddress() const;

    // The built-in line shown until a list arrives.
    static NetLine builtIn();

    // A host the line list may name: a bare host name (letters, digits, dots, dashes) or an IP
    // address; no scheme, user, port, path, query or fragment. The empty host is allowed (the line
    // then stands for the default API base).
    static bool isAcceptableHost(const QString &host);

    // Latency text and colour of a probe: "%.0fms" with the colour of its bucket; a failed or
    // timed-out probe (nullopt) reads "失败" in the slowest bucket's colour.
    static QString speedText(std::optional<double> ms);
    static QColor speedColour(std::optional<double> ms);
};
