#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

#include "platform/audio/SharedCallback.h"
#include "speech/NlsVoiceRecorder.h"
#include "speech/NlsVoiceRecorderDelegate.h"

// The process-wide owner of the one microphone recorder of the speech pages. What the recorder
// hands on (a 640-byte chunk, or a piece as captured: the recorder's delivery) goes to
// audioDataSubject (on the capture thread); without one it is dropped.
// Pages start the recorder, then install audioDataSubject, and stop with notification.
class VQRecorderManager : public NlsVoiceRecorderDelegate {
public:
    static VQRecorderManager &shared();
    VQRecorderManager();
    ~VQRecorderManager() override;

    NlsVoiceRecorder &recorder() { return *recorder_; }
    // Runs on the capture thread and must not block; may be replaced or cleared at any time.
    SharedCallback<const QByteArray &> audioDataSubject;
    // Main thread: the recorder's input ended under it (the recorder has stopped). Set by
    // whoever started the recorder; may be empty.
    std::function<void(const QString &reason)> inputLost;

    void recorderDidStart() override;
    void recorderDidStop() override;
    void voiceRecorded(const QByteArray &chunk) override;
    void voiceDidFail(const QString &error) override;
    void inputDidEnd(const QString &reason) override;

private:
    std::unique_ptr<NlsVoiceRecorder> recorder_;
};
