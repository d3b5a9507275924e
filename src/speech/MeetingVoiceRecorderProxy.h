#pragma once

#include <QByteArray>

#include "platform/audio/SharedCallback.h"
#include "speech/MeetingVoiceRecorderDelegate.h"

// The meeting capture manager's delegate of one recorder: logs start, stop and failure and
// passes chunks and errors on to the callbacks the meeting page installs. The callbacks may be
// replaced while the recorder runs.
class MeetingVoiceRecorderProxy : public MeetingVoiceRecorderDelegate {
public:
    // Capture thread; the two sides of a meeting call their onData at the same time.
    SharedCallback<const QByteArray &> onData;
    // Main thread.
    SharedCallback<const MeetingVoiceRecorderError &> onError;

    void recorderDidStart() override;
    void recorderDidStop() override;
    void recorderDidRecord(const QByteArray &chunk) override;
    void recorderDidFail(const MeetingVoiceRecorderError &error) override;
};
