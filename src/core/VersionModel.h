#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

// The record of GET /api/sysversion/getversion. Read leniently: never fails.
struct VersionModel {
    qint64 code = 0;
    QString content;
    QString createTime;
    bool enable = false;
    bool isForce = false;
    QString package;
    QString version;

    static VersionModel fromReply(const QJsonValue &result);

    // A version's dot-separated numeric segments ("1.2.10" → 1, 2, 10). A text that is not
    // made of such segments (empty, letters, "1.0.0-beta", a segment beyond 64 bits) reads
    // as the single segment 0.
    static QList<quint64> segments(const QString &version);
    // Compares segment by segment from the left, a missing segment counting 0:
    // < 0 when a is older than b, 0 when equal, > 0 when a is newer.
    static int compareVersions(const QString &a, const QString &b);

    // The running application's version.
    static QString runningVersion();
    // Whether this reply names a newer version than runningVersion (or the given one).
    bool isNewerThanRunning() const { return compareVersions(version, runningVersion()) > 0; }
    bool isNewerThan(const QString &local) const { return compareVersions(version, local) > 0; }
};
