#pragma once

#include <QString>

#include <functional>

// Where a session recording is played: the default output device, fed interleaved signed
// 16-bit frames.
class RecordingOutput {
public:
    // Fills up to maxFrames frames and returns how many it wrote; 0 means the end.
    using FramesSource = std::function<qint64(qint16 *frames, qint64 maxFrames)>;

    virtual ~RecordingOutput() = default;
    // Starts playback at sampleRate with channels; pull runs on the playback thread.
    // After pull returns 0 the output plays out what it holds and calls pull no more.
    // Returns "" on success, else what went wrong.
    virtual QString start(int sampleRate, int channels, FramesSource pull) = 0;
    virtual void setPaused(bool paused) = 0;
    // Stops at once; pull is not called any more once this returns.
    virtual void stop() = 0;
};
