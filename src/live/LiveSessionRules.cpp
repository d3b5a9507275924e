/*
 * Chooses the engine, composes titles and records, and formats times, keeping nothing between
 * calls: the moment is passed in, so equal arguments give equal results. savedSession() makes the
 * start record, which savedSnapshot() later copies and fills with rows; both write their time
 * through timeText().
 */
#include "live/LiveSessionRules.h"

LiveSessionRules::Engine LiveSessionRules::engineFor(int translationType, bool highPrecisionBackend,
                                                     bool onDeviceAvailable) {
    if (translationType != 2)
        return Engine::cloud;
    // The high precision engine is also the fallback when on-device was chosen but is not
    // available.
    return !highPrecisionBackend && onDeviceAvailable ? Engine::onDevice : Engine::highPrecision;
}

QString LiveSessionRules::typeWord(int translationType) {
    switch (translationType) {
    case 1:
        return QStringLiteral("超精");
    case 2:
        return QStringLiteral("高精");
    default:
        return QStringLiteral("AI同传PRO");
    }
}

QString LiveSessionRules::title(bool isMicRelay, int translationType) {
    const QString source = isMicRelay ? QStringLiteral("同声传译(麦克风)") : QStringLiteral("同声传译(系统)");
    return source + QLatin1Char('(') + typeWord(translationType) + QLatin1Char(')');
}

VQHistoryListModel LiveSessionRules::savedSession(const QString &fileName, const QString &title,
                                                  const QDateTime &now) {
    VQHistoryListModel m;
    // Whole milliseconds become seconds with a fraction, 1500 giving 1.5, while the text below
    // stops at whole seconds.
    m.timeStr = double(now.toMSecsSinceEpoch()) / 1000.0;
    m.title = title;
    m.time = timeText(now);
    m.fileName = fileName;
    m.index = 0;
    m.type = 0;
    return m;
}

VQHistoryListModel LiveSessionRules::savedSnapshot(const VQHistoryListModel &start,
                                                   const QList<VQTranslationHistoryDetailsModel> &rows,
                                                   const QDateTime &now) {
    // Title, file name, index and type stay those of the start record; only the times and the rows
    // change.
    VQHistoryListModel m = start;
    m.timeStr = double(now.toMSecsSinceEpoch()) / 1000.0;
    m.time = timeText(now);
    m.models = rows;
    return m;
}

QString LiveSessionRules::clockText(qint64 seconds) {
    // A negative count shows as zero. 7325 splits into 2 hours, 125 / 60 = 2 minutes and 5
    // seconds: "02:02:05".
    const qint64 s = std::max<qint64>(seconds, 0);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString LiveSessionRules::timeText(const QDateTime &moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
