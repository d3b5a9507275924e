#include "history/CafPlayer.h"

#include <sndfile.h>

std::unique_ptr<CafPlayer> CafPlayer::open(const QString &path, std::unique_ptr<RecordingOutput> output,
                                           QString *error) {
    if (!output) {
        if (error)
            *error = QStringLiteral("no output device");
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    if (!file) {
        if (error)
            *error = QString::fromLocal8Bit(sf_strerror(nullptr));
        return nullptr;
    }
    if (info.samplerate <= 0 || info.channels <= 0) {
        sf_close(file);
        if (error)
            *error = QStringLiteral("not a sound file");
        return nullptr;
    }
    return std::unique_ptr<CafPlayer>(
        new CafPlayer(file, info.samplerate, info.channels, info.frames, std::move(output)));
}

CafPlayer::CafPlayer(SNDFILE *file, int sampleRate, int channels, qint64 frames,
                     std::unique_ptr<RecordingOutput> output)
    : m_output(std::move(output))
    , m_file(file)
    , m_sampleRate(sampleRate)
    , m_channels(channels)
    , m_frames(frames) {}

CafPlayer::~CafPlayer() {
    m_output->stop();
    sf_close(m_file);
}

double CafPlayer::duration() const {
    return double(m_frames) / m_sampleRate;
}

double CafPlayer::currentTime() const {
    return m_ended ? 0.0 : double(m_position) / m_sampleRate;
}

bool CafPlayer::isPlaying() const {
    return m_started && !m_paused && !m_ended;
}

bool CafPlayer::play() {
    if (m_ended) {
        // Played to the end: start over on a fresh stream.
        m_output->stop();
        m_started = false;
        m_position = 0;
        m_ended = false;
    }
    if (m_started) {
        m_output->setPaused(false);
        m_paused = false;
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        sf_seek(m_file, m_position, SEEK_SET);
    }
    const QString error = m_output->start(m_sampleRate, m_channels,
                                          [this](qint16 *frames, qint64 max) { return pull(frames, max); });
    m_started = error.isEmpty();
    m_paused = false;
    return m_started;
}

void CafPlayer::pause() {
    if (m_started && !m_paused) {
        m_output->setPaused(true);
        m_paused = true;
    }
}

void CafPlayer::stop() {
    m_output->stop();
    m_started = false;
    m_paused = false;
    m_ended = false;
    m_position = 0;
}

qint64 CafPlayer::pull(qint16 *frames, qint64 maxFrames) {
    if (m_ended)
        return 0;
    qint64 n = 0;
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        n = sf_readf_short(m_file, frames, maxFrames);
    }
    if (n <= 0) {
        m_ended = true;
        m_position = 0;
        return 0;
    }
    m_position += n;
    return n;
}
