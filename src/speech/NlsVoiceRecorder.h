#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>

#include "speech/VoiceCapture.h"

class NlsVoiceRecorderDelegate;

// Records the default input (or the device named by deviceUID) as 16 kHz, 16-bit mono PCM and
// hands it to its delegate on its own capture thread: in chunks of exactly 640 bytes, or as the
// sound server hands it over (setDelivery). start/stop are called on the main thread. Failures
// are only logged.
class NlsVoiceRecorder : public QObject {
public:
    enum State { NeverStarted = 0, Started = 1, Stopped = 2 };

    explicit NlsVoiceRecorder(QObject *parent = nullptr);
    ~NlsVoiceRecorder() override;

    void start();
    // notify: whether the delegate hears recorderDidStop.
    void stop(bool notify);

    bool isStarted() const { return state_ == Started; }
    int state() const { return state_; }
    QString deviceUID() const { return deviceUID_; }
    void setDeviceUID(const QString &uid) { deviceUID_ = uid; }
    unsigned currentVoiceVolume() const { return capture_.level(); }
    // Any thread; whole chunks until set. See VoiceCapture::setDelivery.
    void setDelivery(AudioDelivery delivery) { capture_.setDelivery(delivery); }
    AudioDelivery delivery() const { return capture_.delivery(); }
    NlsVoiceRecorderDelegate *delegate() const { return delegate_; }
    void setDelegate(NlsVoiceRecorderDelegate *delegate) { delegate_ = delegate; }

private:
    std::mutex queueLock_; // serialises the creation of the stream
    std::atomic<int> state_{NeverStarted};
    std::atomic<NlsVoiceRecorderDelegate *> delegate_{nullptr};
    QString deviceUID_;
    VoiceCapture capture_;
};
