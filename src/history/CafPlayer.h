#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

#include "history/RecordingOutput.h"

typedef struct sf_private_tag SNDFILE;

// Plays one sound file (any format libsndfile reads) on one output, streaming from the file.
// A player that has played to its end rewinds to the start and stops.
class CafPlayer {
public:
    // Opens the file; null with *error set when it cannot be read or there is no output.
    static std::unique_ptr<CafPlayer> open(const QString &path, std::unique_ptr<RecordingOutput> output,
                                           QString *error);
    ~CafPlayer();
    CafPlayer(const CafPlayer &) = delete;
    CafPlayer &operator=(const CafPlayer &) = delete;

    // In seconds.
    double duration() const;
    double currentTime() const;

    // Plays from the current position (from the start after the end); false when the output
    // would not start.
    bool play();
    // Keeps the position.
    void pause();
    // Stops and rewinds.
    void stop();
    bool isPlaying() const;

private:
    CafPlayer(SNDFILE *file, int sampleRate, int channels, qint64 frames,
              std::unique_ptr<RecordingOutput> output);
    qint64 pull(qint16 *frames, qint64 maxFrames);

    std::unique_ptr<RecordingOutput> m_output;
    std::mutex m_fileMutex; // the output thread reads the file
    SNDFILE *m_file;
    const int m_sampleRate;
    const int m_channels;
    const qint64 m_frames;
    std::atomic<qint64> m_position{0};
    std::atomic<bool> m_ended{false};
    bool m_started = false; // the output runs (maybe paused)
    bool m_paused = false;
};
