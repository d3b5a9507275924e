#pragma once

#include <QString>

#include <functional>

// Where a session recording's sound comes from: the current default input device, delivered
// as interleaved signed 16-bit frames.
class RecordingInput {
public:
    using FramesHandler = std::function<void(const qint16 *frames, qint64 frameCount)>;

    virtual ~RecordingInput() = default;
    // Starts capture at sampleRate with channels; onFrames runs on the capture thread.
    // Returns "" on success, else what went wrong.
    virtual QString start(int sampleRate, int channels, FramesHandler onFrames) = 0;
    // Stops capture; onFrames is not called any more once this returns.
    virtual void stop() = 0;
};
