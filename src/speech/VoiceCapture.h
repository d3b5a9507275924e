#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "platform/audio/AudioDelivery.h"
#include "platform/audio/AudioStatus.h"
#include "platform/audio/PcmChunker.h"
#include "platform/audio/VoiceLevelMeter.h"

class PulseRecordStream;

// What the two recorders share: one record stream of 16 kHz 16-bit mono at a time, handed on
// as the delivery says (640-byte chunks, or each piece as the server hands it over) with an
// input level, on the stream's capture thread. open/begin/close run on the main thread.
class VoiceCapture {
public:
    struct Hooks {
        std::function<bool()> accepting;                     // capture thread: the recorder is started
        std::function<void(size_t bytes)> ignored;           // capture thread: data while not started
        std::function<void(const QByteArray &chunk)> chunk;  // capture thread, as the delivery says
        std::function<void(const AudioStatus &reason)> lost; // main thread: the open stream ended
    };
    struct Failure {
        QString call; // the step that failed, as the recorders name it in their messages
        AudioStatus status;
        QString message() const {
            return call + QStringLiteral(" error ") + QString::number(status.code) + " (" +
                   status.description + ')';
        }
    };

    // owner: the lost hook is dropped when it is gone.
    VoiceCapture(QObject *owner, Hooks hooks);
    ~VoiceCapture();

    // Opens a stream on the device (see PulseRecordStream::open) unless one is open. A device
    // that cannot be used is logged and the default input recorded.
    std::optional<Failure> open(const QString &deviceUID);
    // Starts handing on data with an empty buffer.
    void begin();
    // Closes the stream; no chunk is delivered after this returns. A partial chunk is dropped.
    void close();
    bool isOpen() const { return stream_ != nullptr; }
    unsigned level() const { return meter_.level(); }
    // Any thread, at any time; whole chunks until set. A change takes effect with the next
    // piece the server hands over, and no byte is reordered or lost by it.
    void setDelivery(AudioDelivery delivery) { delivery_ = delivery; }
    AudioDelivery delivery() const { return delivery_; }

private:
    void onData(const char *data, size_t length); // capture thread

    QObject *owner_;
    Hooks hooks_;
    std::unique_ptr<PulseRecordStream> stream_;
    unsigned generation_ = 0; // main thread: which stream a loss belongs to
    PcmChunker chunker_;      // capture thread while open and begun; main thread otherwise
    std::atomic<AudioDelivery> delivery_{AudioDelivery::wholeChunks};
    VoiceLevelMeter meter_;
};
