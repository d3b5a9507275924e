#pragma once

#include <QByteArray>

#include "speech/MeetingVoiceRecorderError.h"

// What a MeetingVoiceRecorder tells its owner. Start, stop and errors arrive on the main
// thread; chunks arrive on the recorder's capture thread and must not block.
class MeetingVoiceRecorderDelegate {
public:
    virtual ~MeetingVoiceRecorderDelegate() = default;
    virtual void recorderDidStart() = 0;
    virtual void recorderDidStop() = 0;
    // 16 kHz, 16-bit signed little-endian mono PCM: one chunk of exactly 640 bytes (20 ms), or
    // under AudioDelivery::asCaptured one piece as the sound server handed it over.
    virtual void recorderDidRecord(const QByteArray &chunk) = 0;
    virtual void recorderDidFail(const MeetingVoiceRecorderError &error) = 0;
};
