#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "speech/VoiceCapture.h"

class MeetingVoiceRecorderDelegate;

// One side of a meeting: records the device named by deviceUID (the default input when absent
// or empty) as 16 kHz, 16-bit mono PCM, in chunks of exactly 640 bytes or as the sound server
// hands it over (setDelivery), on its own capture thread, and reports failures to its delegate.
// start/stop are called on the main thread.
class MeetingVoiceRecorder : public QObject {
public:
    enum class State { initialized = 0, started = 1, stopped = 2 };

    explicit MeetingVoiceRecorder(QObject *parent = nullptr);
    ~MeetingVoiceRecorder() override;

    void start();
    // notify: whether the delegate hears that the recorder stopped.
    void stop(bool notify);

    State state() const { return state_; }
    std::optional<QString> deviceUID() const { return deviceUID_; }
    void setDeviceUID(const std::optional<QString> &uid) { deviceUID_ = uid; }
    unsigned currentVoiceVolume() const { return capture_.level(); }
    // Any thread; whole chunks until set. See VoiceCapture::setDelivery.
    void setDelivery(AudioDelivery delivery) { capture_.setDelivery(delivery); }
    AudioDelivery delivery() const { return capture_.delivery(); }
    // Held weakly: a delegate that is gone is skipped.
    void setDelegate(const std::weak_ptr<MeetingVoiceRecorderDelegate> &delegate);
    std::shared_ptr<MeetingVoiceRecorderDelegate> delegate() const;

private:
    void report(int code, const QString &description);

    std::atomic<State> state_{State::initialized};
    mutable std::mutex delegateLock_;
    std::weak_ptr<MeetingVoiceRecorderDelegate> delegate_;
    std::optional<QString> deviceUID_;
    VoiceCapture capture_;
};
