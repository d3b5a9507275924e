#include "speech/NlsVoiceRecorder.h"

#include "core/LogPrint.h"
#include "platform/audio/PulseConnection.h"
#include "platform/audio/PulseRecordStream.h"
#include "platform/dispatch/MainQueue.h"
#include "speech/NlsVoiceRecorderDelegate.h"

namespace {
QString statusText(const QString &call, const AudioStatus &st)
{
    return QStringLiteral("%1 error %2 (%3)").arg(call).arg(st.code).arg(st.description);
}
} // namespace

NlsVoiceRecorder::NlsVoiceRecorder(QObject *parent)
    : QObject(parent)
{
}

NlsVoiceRecorder::~NlsVoiceRecorder()
{
    state_ = Stopped;
    std::lock_guard lock(queueLock_);
    stream_.reset();
}

void NlsVoiceRecorder::start()
{
    if (state_ == Started) {
        logPrint(QStringLiteral("in recorder _start, state has started!"));
        return;
    }
    if (!createStream())
        return;
    // Data is handed on only from here, so the capture thread sees a fresh buffer and state 1.
    chunker_.reset();
    state_ = Started;
    stream_->resume();
    mainQueue().async(this, [this] {
        if (NlsVoiceRecorderDelegate *d = delegate_)
            d->recorderDidStart();
    });
}

bool NlsVoiceRecorder::createStream()
{
    std::lock_guard lock(queueLock_);
    if (stream_)
        return true;
    const unsigned generation = ++streamGeneration_;
    auto stream = std::make_unique<PulseRecordStream>(
        [this](const char *data, size_t length) { onPcm(data, length); },
        [this, generation](const AudioStatus &reason) { onLost(generation, reason); });
    const PulseRecordStream::Opened opened =
        stream->open(deviceUID_, PulseRecordStream::Format{}, PulseConnection::kDefaultTimeoutMs);
    if (!opened.deviceStatus.ok())
        logPrint(statusText(QStringLiteral("AudioQueueSetProperty current device"), opened.deviceStatus));
    if (!opened.ok()) {
        logPrint(statusText(opened.failedStep == PulseRecordStream::Step::Start ? QStringLiteral("AudioQueueStart")
                                                                                 : QStringLiteral("AudioQueueNewInput"),
                            opened.status));
        return false;
    }
    stream_ = std::move(stream);
    return true;
}

void NlsVoiceRecorder::stop(bool notify)
{
    if (state_ == Stopped) {
        logPrint(QStringLiteral("in recorder stop, state has stopped!"));
        return;
    }
    state_ = Stopped;
    {
        std::lock_guard lock(queueLock_);
        stream_.reset(); // joins the capture thread: no chunk arrives after this
    }
    chunker_.reset();
    if (notify && delegate_)
        mainQueue().async(this, [this] {
            if (NlsVoiceRecorderDelegate *d = delegate_)
                d->recorderDidStop();
        });
}

void NlsVoiceRecorder::onPcm(const char *data, size_t length)
{
    if (state_ != Started) {
        logPrint(QStringLiteral("WARN: - recorder is stopped, ignoring the callback data %1 bytes").arg(length));
        return;
    }
    chunker_.push(data, qsizetype(length), [this](const QByteArray &chunk) {
        meter_.addChunk(chunk);
        if (NlsVoiceRecorderDelegate *d = delegate_)
            d->voiceRecorded(chunk);
    });
}

// The input went away under a running recording (device removed, server gone): the recorder
// stops quietly so that the next start opens a fresh stream.
void NlsVoiceRecorder::onLost(unsigned generation, const AudioStatus &reason)
{
    logPrint(QStringLiteral("recorder: the input stream ended (%1)").arg(reason.description));
    mainQueue().async(this, [this, generation] {
        if (state_ == Started && generation == streamGeneration_)
            stop(false);
    });
}
