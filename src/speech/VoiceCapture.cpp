/*
 * Records from one input device and hands accepted audio to the hooks. open() creates the stream,
 * begin() lets its data flow and close() ends it. Data arrives on the capture thread, while a lost
 * stream is reported through the main queue.
 */
#include "speech/VoiceCapture.h"

#include <QPointer>

#include "platform/audio/PulseConnection.h"
#include "platform/audio/PulseRecordStream.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"

VoiceCapture::VoiceCapture(QObject *owner, Hooks hooks)
    : owner_(owner)
    , hooks_(std::move(hooks)) {}

VoiceCapture::~VoiceCapture() {
    close();
}

std::optional<VoiceCapture::Failure> VoiceCapture::open(const QString &deviceUID) {
    if (stream_)
        return std::nullopt;
    // A loss notice queued by an earlier stream must not hit its successor: if stream 1 fails and
    // is replaced before its notice runs, the notice carries 1, generation_ is 2, and it is
    // dropped.
    const unsigned generation = ++generation_;
    QPointer<QObject> owner(owner_);
    auto stream =
        std::make_unique<PulseRecordStream>([this](const char *data, size_t length) { onData(data, length); },
                                            [this, owner, generation](const AudioStatus &reason) {
                                                mainQueue().async(owner, [this, generation, reason] {
                                                    if (generation == generation_ && stream_ && hooks_.lost)
                                                        hooks_.lost(reason);
                                                });
                                            });
    const PulseRecordStream::Opened opened =
        stream->open(deviceUID, PulseRecordStream::Format{}, PulseConnection::kDefaultTimeoutMs);
    if (!opened.deviceStatus.ok())
        logPrint(
            Failure{QStringLiteral("AudioQueueSetProperty current device"), opened.deviceStatus}.message());
    if (!opened.ok()) {
        const bool starting = opened.failedStep == PulseRecordStream::Step::Start;
        return Failure{starting ? QStringLiteral("AudioQueueStart") : QStringLiteral("AudioQueueNewInput"),
                       opened.status};
    }
    // Stored after success only, so a failed open leaves isOpen() false and can be retried.
    stream_ = std::move(stream);
    return std::nullopt;
}

void VoiceCapture::begin() {
    // Must come before resume(), since the capture thread uses chunker_ once data flows.
    chunker_.reset();
    if (stream_)
        stream_->resume();
}

void VoiceCapture::close() {
    stream_.reset(); // joins the capture thread
    // Must follow the join, or onData() could still be filling the chunker.
    chunker_.reset();
}

void VoiceCapture::onData(const char *data, size_t length) {
    if (!hooks_.accepting()) {
        hooks_.ignored(length);
        return;
    }
    meter_.add(data, qsizetype(length));
    if (delivery_ == AudioDelivery::asCaptured)
        chunker_.pass(data, qsizetype(length), hooks_.chunk);
    else
        chunker_.push(data, qsizetype(length), hooks_.chunk);
}
