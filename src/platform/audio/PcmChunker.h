#pragma once

#include <QByteArray>

#include <algorithm>

// Cuts a byte stream into chunks of one fixed size. Whatever does not fill a chunk stays
// buffered and begins the next one, so no byte is lost or reordered across pushes; pass()
// hands data on as it comes instead, after what is buffered. Not thread-safe: one producer.
class PcmChunker {
public:
    static constexpr qsizetype kSpeechChunkBytes = 640; // 20 ms of 16 kHz 16-bit mono

    explicit PcmChunker(qsizetype chunkBytes = kSpeechChunkBytes)
        : chunkBytes_(chunkBytes) {
        buffer_.reserve(chunkBytes_);
    }

    // Appends data and calls onChunk(const QByteArray &) for every completed chunk, in order.
    template <typename Emit> void push(const char *data, qsizetype length, Emit &&onChunk) {
        while (length > 0) {
            const qsizetype take = std::min(chunkBytes_ - buffer_.size(), length);
            buffer_.append(data, take);
            data += take;
            length -= take;
            if (buffer_.size() == chunkBytes_) {
                const QByteArray chunk(buffer_.constData(), chunkBytes_);
                buffer_.resize(0);
                onChunk(chunk);
            }
        }
    }

    // Hands on what is buffered (a partial chunk), then the data as it is, one call each:
    // onChunk(const QByteArray &) may then see any length. Empty data gives no call.
    template <typename Emit> void pass(const char *data, qsizetype length, Emit &&onChunk) {
        if (!buffer_.isEmpty()) {
            const QByteArray partial(buffer_.constData(), buffer_.size());
            buffer_.resize(0);
            onChunk(partial);
        }
        if (length > 0)
            onChunk(QByteArray(data, length));
    }

    qsizetype buffered() const { return buffer_.size(); }
    // Drops a partial chunk.
    void reset() { buffer_.resize(0); }

private:
    qsizetype chunkBytes_;
    QByteArray buffer_;
};
