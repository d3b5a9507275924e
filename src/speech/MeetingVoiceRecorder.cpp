/*
 * Connects a VoiceCapture to a delegate, with state_ telling the capture whether a recording is
 * running. Chunks go straight to the delegate on the capture thread, while start, stop and
 * failures are queued on the main queue, so start() and stop() return without waiting for the
 * delegate. A lost device takes the same way out as a failed start, through report().
 */
#include "speech/MeetingVoiceRecorder.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"
#include "speech/MeetingVoiceRecorderDelegate.h"

MeetingVoiceRecorder::MeetingVoiceRecorder(QObject *parent)
    : QObject(parent)
    , capture_(this,
               {[this] { return state_ == State::started; },
                [](size_t bytes) {
                    logPrint(QStringLiteral("WARN: - meeting recorder is stopped, ignoring the callback data "
                                            "%1 bytes")
                                 .arg(bytes));
                },
                [this](const QByteArray &chunk) {
                    if (auto d = delegate())
                        d->recorderDidRecord(chunk);
                },
                // The device went away under a running meeting (unplugged, loopback
                // unloaded, server gone): this side stops and its owner hears why; the
                // other side runs on.
                [this](const AudioStatus &reason) {
                    // A loss that is noticed after stop() is no failure and goes unreported.
                    if (state_ != State::started)
                        return;
                    // Stopped without notice, so the delegate gets the failure alone and no
                    // recorderDidStop().
                    stop(false);
                    report(reason.code, QStringLiteral("The recording device is no longer available (%1)")
                                            .arg(reason.description));
                }}) {}

MeetingVoiceRecorder::~MeetingVoiceRecorder() {
    // Bypasses stop(), which would return early when already stopped; here the capture is closed
    // in any state and nothing is queued.
    state_ = State::stopped;
    capture_.close();
}

void MeetingVoiceRecorder::setDelegate(const std::weak_ptr<MeetingVoiceRecorderDelegate> &delegate) {
    std::lock_guard lock(delegateLock_);
    delegate_ = delegate;
}

std::shared_ptr<MeetingVoiceRecorderDelegate> MeetingVoiceRecorder::delegate() const {
    // The capture thread asks for the delegate at each chunk while another thread may replace it,
    // hence the lock. The returned pointer keeps the delegate alive during the call.
    std::lock_guard lock(delegateLock_);
    return delegate_.lock();
}

void MeetingVoiceRecorder::start() {
    if (state_ == State::started) {
        logPrint(QStringLiteral("in meeting recorder start, state has started!"));
        return;
    }
    // A failed open leaves state_ as it was, so start() can be tried again.
    if (const auto failure = capture_.open(deviceUID_.value_or(QString()))) {
        report(failure->status.code, failure->message());
        return;
    }
    // Data is handed on only from here, so the capture thread sees a fresh buffer and `started`.
    state_ = State::started;
    capture_.begin();
    // The delegate is looked up when the block runs, so one replaced in the meantime is not
    // called.
    mainQueue().async(this, [this] {
        if (auto d = delegate())
            d->recorderDidStart();
    });
}

void MeetingVoiceRecorder::stop(bool notify) {
    if (state_ == State::stopped) {
        logPrint(QStringLiteral("in meeting recorder stop, state has stopped!"));
        return;
    }
    // Set before closing, so that data arriving during close() already finds the recorder stopped.
    state_ = State::stopped;
    capture_.close(); // no chunk arrives after this
    if (notify)
        mainQueue().async(this, [this] {
            if (auto d = delegate())
                d->recorderDidStop();
        });
}

void MeetingVoiceRecorder::report(int code, const QString &description) {
    const MeetingVoiceRecorderError error{QString::fromLatin1(MeetingVoiceRecorderError::kDomain), code,
                                          description};
    mainQueue().async(this, [this, error] {
        if (auto d = delegate())
            d->recorderDidFail(error);
    });
}
