#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/LanguageListModel.h"
#include "speech/WRSDKMeetingSession.h"

// The audio and speech half of a meeting, without widgets: the meeting audio route, the
// two-sided translation session (parked in WRSDKManager::meetingSession) and the two
// recorders feeding it. The meeting window decides when each step runs; this class only does
// it. Main thread, except the recorders' chunk handlers, which run on the capture threads.
class MeetingSessionDriver {
public:
    struct Languages {
        LanguageListModel mineSource;
        LanguageListModel mineTarget;
        LanguageListModel otherSource;
        LanguageListModel otherTarget;
    };

    // The four stored language choices, or nothing when any is missing.
    static std::optional<Languages> storedLanguages();

    // (microphone UID, loopback UID), or nothing when the route cannot be made.
    std::optional<std::pair<QString, QString>> prepareRoute();
    void restoreRoute();

    // Replaces the running session with a new one for these languages and asks for its token;
    // the callbacks run on the main queue.
    void startSession(const Languages &languages, std::function<void()> onReady,
                      WRSDKMeetingSession::ResultCallback onPartial, WRSDKMeetingSession::ResultCallback onFinal,
                      std::function<void(const QString &)> onError);
    // Stops and forgets the running session, if any.
    void stopSession();
    static std::shared_ptr<WRSDKMeetingSession> currentSession();

    // Starts both recorders: the microphone's chunks go to the session as the user's side, the
    // loopback's as the other side. A recorder failure reaches onCaptureError on the main queue.
    void startCapture(const QString &microphoneUID, const QString &loopbackUID, std::function<void()> onCaptureError);
    void stopCapture();
};
