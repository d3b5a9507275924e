#pragma once

#include <QByteArray>

#include <memory>

#include "platform/audio/SharedCallback.h"
#include "speech/NlsVoiceRecorder.h"
#include "speech/NlsVoiceRecorderDelegate.h"

// The process-wide owner of the one microphone recorder of the speech pages. Each 640-byte
// chunk goes to audioDataSubject (on the capture thread); without one the chunk is dropped.
// Pages start the recorder, then install audioDataSubject, and stop with notification.
class VQRecorderManager : public NlsVoiceRecorderDelegate {
public:
    static VQRecorderManager &shared();
    VQRecorderManager();
    ~VQRecorderManager() override;

    NlsVoiceRecorder &recorder() { return *recorder_; }
    // Runs on the capture thread and must not block; may be replaced or cleared at any time.
    SharedCallback<const QByteArray &> audioDataSubject;

    void recorderDidStart() override;
    void recorderDidStop() override;
    void voiceRecorded(const QByteArray &chunk) override;
    void voiceDidFail(const QString &error) override;

private:
    std::unique_ptr<NlsVoiceRecorder> recorder_;
};
