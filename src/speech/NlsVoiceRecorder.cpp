#include "speech/NlsVoiceRecorder.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"
#include "speech/NlsVoiceRecorderDelegate.h"

NlsVoiceRecorder::NlsVoiceRecorder(QObject *parent)
    : QObject(parent)
    , capture_(this,
               {[this] { return state_ == Started; },
                [](size_t bytes) {
                    logPrint(
                        QStringLiteral("WARN: - recorder is stopped, ignoring the callback data %1 bytes")
                            .arg(bytes));
                },
                [this](const QByteArray &chunk) {
                    if (NlsVoiceRecorderDelegate *d = delegate_)
                        d->voiceRecorded(chunk);
                },
                // The input went away under a running recording (device removed, server
                // gone): stop quietly so that the next start opens a fresh stream.
                [this](const AudioStatus &reason) {
                    logPrint(QStringLiteral("recorder: the input stream ended (%1)").arg(reason.description));
                    if (state_ != Started)
                        return;
                    stop(false);
                    if (NlsVoiceRecorderDelegate *d = delegate_)
                        d->inputDidEnd(reason.description);
                }}) {}

NlsVoiceRecorder::~NlsVoiceRecorder() {
    state_ = Stopped;
    capture_.close();
}

void NlsVoiceRecorder::start() {
    if (state_ == Started) {
        logPrint(QStringLiteral("in recorder _start, state has started!"));
        return;
    }
    {
        std::lock_guard lock(queueLock_);
        if (const auto failure = capture_.open(deviceUID_)) {
            logPrint(failure->message());
            return;
        }
    }
    // Data is handed on only from here, so the capture thread sees a fresh buffer and state 1.
    state_ = Started;
    capture_.begin();
    mainQueue().async(this, [this] {
        if (NlsVoiceRecorderDelegate *d = delegate_)
            d->recorderDidStart();
    });
}

void NlsVoiceRecorder::stop(bool notify) {
    if (state_ == Stopped) {
        logPrint(QStringLiteral("in recorder stop, state has stopped!"));
        return;
    }
    state_ = Stopped;
    {
        std::lock_guard lock(queueLock_);
        capture_.close(); // no chunk arrives after this
    }
    if (notify && delegate_)
        mainQueue().async(this, [this] {
            if (NlsVoiceRecorderDelegate *d = delegate_)
                d->recorderDidStop();
        });
}
