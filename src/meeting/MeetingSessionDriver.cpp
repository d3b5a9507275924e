/*
 * Connects the stored languages, the audio route, the two recorders and the translation session.
 * Captured chunks reach the session through the shared slot in WRSDKManager, which is read anew
 * for every chunk, so capture and session can be started, replaced or stopped independently. The
 * class has no fields; its state lives in the shared managers.
 */
#include "meeting/MeetingSessionDriver.h"

#include "meeting/MeetingViewModel.h"
#include "platform/dispatch/MainQueue.h"
#include "speech/MeetingAudioCaptureManager.h"
#include "speech/VQAudioDeviceManager.h"
#include "speech/WRSDKManager.h"

// The choice is all or nothing: a single missing language gives no result, so a caller never gets
// a half-filled set.
std::optional<MeetingSessionDriver::Languages> MeetingSessionDriver::storedLanguages() {
    const auto mineSource = MeetingViewModel::storedLanguage(MeetingViewModel::kMineSourceKey);
    const auto mineTarget = MeetingViewModel::storedLanguage(MeetingViewModel::kMineTargetKey);
    const auto otherSource = MeetingViewModel::storedLanguage(MeetingViewModel::kOtherSourceKey);
    const auto otherTarget = MeetingViewModel::storedLanguage(MeetingViewModel::kOtherTargetKey);
    if (!mineSource || !mineTarget || !otherSource || !otherTarget)
        return std::nullopt;
    return Languages{*mineSource, *mineTarget, *otherSource, *otherTarget};
}

std::optional<std::pair<QString, QString>> MeetingSessionDriver::prepareRoute() {
    return VQAudioDeviceManager::shared().prepareMeetingAudioRoute();
}

void MeetingSessionDriver::restoreRoute() {
    VQAudioDeviceManager::shared().restoreMeetingAudioRoute();
}

std::shared_ptr<WRSDKMeetingSession> MeetingSessionDriver::currentSession() {
    return WRSDKManager::shared().meetingSession.load();
}

void MeetingSessionDriver::startSession(const Languages &languages, std::function<void()> onReady,
                                        WRSDKMeetingSession::ResultCallback onPartial,
                                        WRSDKMeetingSession::ResultCallback onFinal,
                                        std::function<void(const QString &)> onError) {
    // The old session is stopped before the new one takes the slot; storing over it would drop the
    // reference without calling stop.
    stopSession();
    auto session = WRSDKMeetingSession::create(languages.mineSource, languages.mineTarget, languages.otherSource,
                                               languages.otherTarget, std::move(onReady), std::move(onPartial),
                                               std::move(onFinal), std::move(onError));
    // The session is in the slot before it starts, so currentSession already finds it when its
    // callbacks run.
    WRSDKManager::shared().meetingSession.store(session);
    session->start();
}

void MeetingSessionDriver::stopSession() {
    // Taken out first: a capture thread that still pushes holds its own reference, and no
    // later chunk finds the session.
    if (auto session = WRSDKManager::shared().meetingSession.exchange(nullptr))
        session->stop();
}

void MeetingSessionDriver::startCapture(const QString &microphoneUID, const QString &loopbackUID,
                                        std::function<void()> onCaptureError) {
    MeetingAudioCaptureManager &capture = MeetingAudioCaptureManager::shared();
    // Both recorders are stopped before their handlers and devices are changed.
    capture.stopAll();
    // The handler captures no session. A chunk that arrives while the slot is empty is dropped,
    // and the local shared_ptr keeps the session alive during the push.
    capture.micProxy().onData.set([](const QByteArray &chunk) {
        if (auto session = WRSDKManager::shared().meetingSession.load())
            session->pushAudio(MeetingSide::mine, chunk);
    });
    capture.systemProxy().onData.set([](const QByteArray &chunk) {
        if (auto session = WRSDKManager::shared().meetingSession.load())
            session->pushAudio(MeetingSide::other, chunk);
    });
    // Both recorders share this handler, and every error posts its own call, so onCaptureError can
    // run more than once. The queued block holds its own copy of the callback.
    const auto reportError = [onCaptureError](const MeetingVoiceRecorderError &) {
        mainQueue().async([onCaptureError] {
            if (onCaptureError)
                onCaptureError();
        });
    };
    capture.micProxy().onError.set(reportError);
    capture.systemProxy().onError.set(reportError);
    // The devices are set before start, so that each recorder opens the one chosen for this
    // meeting.
    capture.micRecorder().setDeviceUID(microphoneUID);
    capture.systemRecorder().setDeviceUID(loopbackUID);
    capture.micRecorder().start();
    capture.systemRecorder().start();
}

// Only the recorders stop; the session stays in its slot until stopSession.
void MeetingSessionDriver::stopCapture() {
    MeetingAudioCaptureManager::shared().stopAll();
}
