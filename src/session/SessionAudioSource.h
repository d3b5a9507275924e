#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Where the sound of one live session comes from: a recorder that hands 640-byte chunks of
// 16 kHz 16-bit mono PCM to a sink on its capture thread. A live session owns one source; a
// session with two sides (a meeting) runs one session per side, each with its own source.
class SessionAudioSource {
public:
    using ChunkSink = std::function<void(const QByteArray &chunk)>; // capture thread, must not block
    using LostHandler = std::function<void(const QString &reason)>; // main thread

    virtual ~SessionAudioSource() = default;
    // Starts recording into sink; lost is told when the input ends under the running recorder
    // (the recorder has stopped by then). False when the recorder could not start.
    virtual bool start(ChunkSink sink, LostHandler lost) = 0;
    // Stops recording; no chunk reaches the sink after this returns, and lost is not called.
    virtual void stop() = 0;
};
