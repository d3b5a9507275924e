#include "speech/MeetingVoiceRecorder.h"

#include "core/LogPrint.h"
#include "platform/audio/PulseConnection.h"
#include "platform/audio/PulseRecordStream.h"
#include "platform/dispatch/MainQueue.h"
#include "speech/MeetingVoiceRecorderDelegate.h"

namespace {
QString statusText(const QString &call, const AudioStatus &st)
{
    return QStringLiteral("%1 error %2 (%3)").arg(call).arg(st.code).arg(st.description);
}
} // namespace

MeetingVoiceRecorder::MeetingVoiceRecorder(QObject *parent)
    : QObject(parent)
{
}

MeetingVoiceRecorder::~MeetingVoiceRecorder()
{
    state_ = State::stopped;
    stream_.reset();
}

void MeetingVoiceRecorder::setDelegate(const std::weak_ptr<MeetingVoiceRecorderDelegate> &delegate)
{
    std::lock_guard lock(delegateLock_);
    delegate_ = delegate;
}

std::shared_ptr<MeetingVoiceRecorderDelegate> MeetingVoiceRecorder::delegate() const
{
    std::lock_guard lock(delegateLock_);
    return delegate_.lock();
}

void MeetingVoiceRecorder::start()
{
    if (state_ == State::started) {
        logPrint(QStringLiteral("in meeting recorder start, state has started!"));
        return;
    }
    if (!createStream())
        return;
    // Data is handed on only from here, so the capture thread sees a fresh buffer and `started`.
    chunker_.reset();
    state_ = State::started;
    stream_->resume();
    mainQueue().async(this, [this] {
        if (auto d = delegate())
            d->recorderDidStart();
    });
}

bool MeetingVoiceRecorder::createStream()
{
    if (stream_)
        return true;
    const unsigned generation = ++streamGeneration_;
    auto stream = std::make_unique<PulseRecordStream>(
        [this](const char *data, size_t length) { onPcm(data, length); },
        [this, generation](const AudioStatus &reason) { onLost(generation, reason); });
    const PulseRecordStream::Opened opened = stream->open(deviceUID_.value_or(QString()), PulseRecordStream::Format{},
                                                          PulseConnection::kDefaultTimeoutMs);
    if (!opened.deviceStatus.ok())
        logPrint(statusText(QStringLiteral("AudioQueueSetProperty current device"), opened.deviceStatus));
    if (!opened.ok()) {
        const bool starting = opened.failedStep == PulseRecordStream::Step::Start;
        report(opened.status.code,
               statusText(starting ? QStringLiteral("AudioQueueStart") : QStringLiteral("AudioQueueNewInput"),
                          opened.status));
        return false;
    }
    stream_ = std::move(stream);
    return true;
}

void MeetingVoiceRecorder::stop(bool notify)
{
    if (state_ == State::stopped) {
        logPrint(QStringLiteral("in meeting recorder stop, state has stopped!"));
        return;
    }
    state_ = State::stopped;
    stream_.reset(); // joins the capture thread: no chunk arrives after this
    chunker_.reset();
    if (notify)
        mainQueue().async(this, [this] {
            if (auto d = delegate())
                d->recorderDidStop();
        });
}

void MeetingVoiceRecorder::report(int code, const QString &description)
{
    const MeetingVoiceRecorderError error{QString::fromLatin1(MeetingVoiceRecorderError::kDomain), code, description};
    mainQueue().async(this, [this, error] {
        if (auto d = delegate())
            d->recorderDidFail(error);
    });
}

void MeetingVoiceRecorder::onPcm(const char *data, size_t length)
{
    if (state_ != State::started) {
        logPrint(QStringLiteral("WARN: - meeting recorder is stopped, ignoring the callback data %1 bytes").arg(length));
        return;
    }
    chunker_.push(data, qsizetype(length), [this](const QByteArray &chunk) {
        meter_.addChunk(chunk);
        if (auto d = delegate())
            d->recorderDidRecord(chunk);
    });
}

// The device went away under a running meeting (unplugged, loopback unloaded, server gone):
// the side stops and its owner hears why; the other side runs on.
void MeetingVoiceRecorder::onLost(unsigned generation, const AudioStatus &reason)
{
    mainQueue().async(this, [this, generation, reason] {
        if (state_ != State::started || generation != streamGeneration_)
            return;
        stop(false);
        report(reason.code, QStringLiteral("The recording device is no longer available (%1)").arg(reason.description));
    });
}
