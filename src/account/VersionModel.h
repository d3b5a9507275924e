#pragma once

#include <QJsonValue>
#include <QString>

// The reply record of GET /api/sysversion/getversion.
struct VersionModel {
    qint64 code = 0;
    QString content;
    QString createTime;
    bool enable = false;
    bool isForce = false;
    QString package;
    QString version;

    static VersionModel fromReply(const QJsonValue &result);

    // Whether version a is newer than b: dot-separated numbers compared from the left, a missing
    // segment counting 0; a text that is not made of numeric segments counts as 0.
    static bool isNewer(const QString &a, const QString &b);
};
