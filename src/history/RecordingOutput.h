#pragma once

#include <QByteArray>
#include <QString>

// Where a session recording is played: the default output device, given the whole recording
// as interleaved signed 16-bit little-endian frames.
class RecordingOutput {
public:
    virtual ~RecordingOutput() = default;
    // Plays pcm from its start, replacing any earlier playback. Returns "" on success, else
    // what went wrong.
    virtual QString play(const QByteArray &pcm, int sampleRate, int channels) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    // Seconds heard so far of what play() was given.
    virtual double position() const = 0;
    // True once the last play() has played to its end.
    virtual bool hasFinished() const = 0;
};
