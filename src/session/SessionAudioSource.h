#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include "platform/audio/AudioDelivery.h"

// Where the sound of one live session comes from: a recorder that hands 16 kHz 16-bit mono PCM
// to a sink on its capture thread, in 640-byte chunks or as the sound server hands it over, as
// the engine asks. A live session owns one source; a session with two sides (a meeting) runs
// one session per side, each with its own source.
class SessionAudioSource {
public:
    using ChunkSink = std::function<void(const QByteArray &chunk)>; // capture thread, must not block
    using LostHandler = std::function<void(const QString &reason)>; // main thread

    virtual ~SessionAudioSource() = default;
    // Starts recording into sink, handing audio on as delivery says; lost is told when the input
    // ends under the running recorder (the recorder has stopped by then). False when the
    // recorder could not start.
    virtual bool start(ChunkSink sink, LostHandler lost, AudioDelivery delivery) = 0;
    // Stops recording; no chunk reaches the sink after this returns, and lost is not called.
    virtual void stop() = 0;
};
