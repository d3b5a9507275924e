#pragma once

#include <QByteArray>
#include <QString>

// What an NlsVoiceRecorder tells its owner. Start and stop arrive on the main thread; chunks
// arrive on the recorder's capture thread and must not block.
class NlsVoiceRecorderDelegate {
public:
    virtual ~NlsVoiceRecorderDelegate() = default;
    virtual void recorderDidStart() {}
    virtual void recorderDidStop() {}
    // 16 kHz, 16-bit signed little-endian mono PCM: one chunk of exactly 640 bytes (20 ms), or
    // under AudioDelivery::asCaptured one piece as the sound server handed it over.
    virtual void voiceRecorded(const QByteArray &chunk) = 0;
    virtual void voiceDidFail(const QString &error) { (void)error; }
    // The input went away under a running recording (device removed, sound server gone); the
    // recorder has stopped and a later start opens a fresh stream.
    virtual void inputDidEnd(const QString &reason) { (void)reason; }
};
