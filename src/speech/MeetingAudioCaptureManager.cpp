/*
 * Joins one recorder and one proxy for each side of a meeting at construction. The pairs last from
 * meeting to meeting; stopAll() resets only their callbacks and devices.
 */
#include "speech/MeetingAudioCaptureManager.h"

MeetingAudioCaptureManager &MeetingAudioCaptureManager::shared() {
    static MeetingAudioCaptureManager instance;
    return instance;
}

MeetingAudioCaptureManager::MeetingAudioCaptureManager()
    : micRecorder_(std::make_unique<MeetingVoiceRecorder>())
    , systemRecorder_(std::make_unique<MeetingVoiceRecorder>())
    , micProxy_(std::make_shared<MeetingVoiceRecorderProxy>())
    , systemProxy_(std::make_shared<MeetingVoiceRecorderProxy>()) {
    // The recorder holds its delegate weakly; the shared pointers here keep the proxies alive.
    micRecorder_->setDelegate(micProxy_);
    systemRecorder_->setDelegate(systemProxy_);
}

void MeetingAudioCaptureManager::stopAll() {
    for (MeetingVoiceRecorder *r : {micRecorder_.get(), systemRecorder_.get()}) {
        // stop() on a recorder that never started would still announce a stop, hence the check.
        if (r->state() == MeetingVoiceRecorder::State::started)
            r->stop(true);
    }
    for (MeetingVoiceRecorderProxy *p : {micProxy_.get(), systemProxy_.get()}) {
        p->onData.clear();
        p->onError.clear();
    }
    micRecorder_->setDeviceUID(std::nullopt);
    systemRecorder_->setDeviceUID(std::nullopt);
}
