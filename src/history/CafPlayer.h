#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "history/RecordingOutput.h"

// Plays one sound file (any format libsndfile reads) on one output. The file's sound is read
// when playback first starts. A player that has played to its end rewinds to the start.
class CafPlayer {
public:
    // Reads the file's header; null with *error set when it cannot be read or there is no
    // output.
    static std::unique_ptr<CafPlayer> open(const QString &path, std::unique_ptr<RecordingOutput> output,
                                           QString *error);
    ~CafPlayer();
    CafPlayer(const CafPlayer &) = delete;
    CafPlayer &operator=(const CafPlayer &) = delete;

    // In seconds.
    double duration() const;
    double currentTime() const;

    // Plays from the current position (from the start after the end); false when the sound
    // could not be read or the output would not start.
    bool play();
    // Keeps the position.
    void pause();
    // Stops and rewinds.
    void stop();
    bool isPlaying() const;

private:
    CafPlayer(QString path, int sampleRate, int channels, qint64 frames,
              std::unique_ptr<RecordingOutput> output);
    bool load();

    enum class State { Stopped, Playing, Paused };

    QString m_path;
    std::unique_ptr<RecordingOutput> m_output;
    const int m_sampleRate;
    const int m_channels;
    const qint64 m_frames;
    QByteArray m_pcm;
    State m_state = State::Stopped;
};
