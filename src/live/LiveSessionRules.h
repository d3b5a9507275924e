#pragma once

#include <QDateTime>
#include <QString>

#include "history/VQHistoryListModel.h"

// The widget-free rules of a live subtitle session: which engine runs it, how its saved
// session is titled and made, and what its clock shows.
class LiveSessionRules {
public:
    // The three session types, in the order of the type pop-up.
    static constexpr int kTypeCount = 3;

    enum class Engine {
        cloud,         // cloud speech translation (types 0 and 1)
        onDevice,      // on-device recognition and translation (type 2)
        highPrecision, // the streaming recognition service with the text translation (type 2)
    };
    // Type 0 and 1 run in the cloud; type 2 on the device only when the page chose it
    // (highPrecisionBackend false) and the device can transcribe.
    static Engine engineFor(int translationType, bool highPrecisionBackend, bool onDeviceAvailable);

    // "AI同传PRO", "超精", "高精" for the types 0, 1 and 2.
    static QString typeWord(int translationType);
    // "同声传译(麦克风)" or "同声传译(系统)", then the type word in brackets:
    // "同声传译(系统)(AI同传PRO)".
    static QString title(bool isMicRelay, int translationType);

    // The saved-session record made when a session's recording starts: no rows yet.
    static VQHistoryListModel savedSession(const QString &fileName, const QString &title,
                                           const QDateTime &now);
    // The record as saved at `now`: the start record with the moment of this save and the rows.
    static VQHistoryListModel savedSnapshot(const VQHistoryListModel &start,
                                            const QList<VQTranslationHistoryDetailsModel> &rows,
                                            const QDateTime &now);

    // The session clock: hours, minutes within the hour and seconds, two digits each
    // ("00:00:59", "01:01:01"); more than 99 hours widen the first field.
    static QString clockText(qint64 seconds);

    // Times shown and stored in records.
    static QString timeText(const QDateTime &moment);
};
