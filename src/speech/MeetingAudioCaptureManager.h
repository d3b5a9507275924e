#pragma once

#include <memory>

#include "speech/MeetingVoiceRecorder.h"
#include "speech/MeetingVoiceRecorderProxy.h"

// The two recorders of a two-sided meeting: the microphone (the user's side) and the loopback
// device (the other side), each bound to its device by UID, each with a proxy that carries its
// chunks and errors to the meeting page. Lives for the whole process; main thread.
class MeetingAudioCaptureManager {
public:
    static MeetingAudioCaptureManager &shared();
    MeetingAudioCaptureManager();

    MeetingVoiceRecorder &micRecorder() { return *micRecorder_; }
    MeetingVoiceRecorder &systemRecorder() { return *systemRecorder_; }
    MeetingVoiceRecorderProxy &micProxy() { return *micProxy_; }
    MeetingVoiceRecorderProxy &systemProxy() { return *systemProxy_; }

    // Stops whichever recorder runs (telling its proxy), then clears both proxies' callbacks
    // and both device UIDs, ready for the next meeting.
    void stopAll();

private:
    std::unique_ptr<MeetingVoiceRecorder> micRecorder_;
    std::unique_ptr<MeetingVoiceRecorder> systemRecorder_;
    std::shared_ptr<MeetingVoiceRecorderProxy> micProxy_;
    std::shared_ptr<MeetingVoiceRecorderProxy> systemProxy_;
};
