#pragma once

#include <QString>

#include <memory>

#include "session/SessionAudioSource.h"
#include "speech/MeetingSide.h"

class MeetingVoiceRecorder;
class MeetingVoiceRecorderProxy;

// One side of a meeting as a session's sound: that side's recorder of the meeting capture
// manager (the microphone for mine, the loopback device for the other party), bound to the
// device the meeting route named. A start fails while that device is missing or the recorder
// cannot open it; a device that goes away under the running recorder is a lost input.
class MeetingAudioSource : public SessionAudioSource {
public:
    explicit MeetingAudioSource(MeetingSide side);

    // The device the next start records from (empty: the default input).
    void setDeviceUID(const QString &uid) { m_deviceUID = uid; }
    MeetingSide side() const { return m_side; }
    // Whether the recorder runs now.
    bool isRecording() const;

    bool start(ChunkSink sink, LostHandler lost, AudioDelivery delivery) override;
    // Stops the recorder (telling its proxy), and clears the proxy's handlers and the device.
    void stop() override;

private:
    MeetingVoiceRecorder &recorder() const;
    MeetingVoiceRecorderProxy &proxy() const;

    MeetingSide m_side;
    QString m_deviceUID;
    // Which start a recorder failure belongs to; a later start, a failed start or a stop
    // retires it.
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};
