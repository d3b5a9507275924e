/*
 * Plays a sound file through an output device that it owns. open() checks the file and keeps its
 * rate, channel count and length; the samples are decoded whole by the first play() and reused
 * later. m_state holds the last command, while the output's hasFinished() tells that the sound ran
 * out, so the two are read together.
 */
#include "history/CafPlayer.h"

#include <sndfile.h>

std::unique_ptr<CafPlayer> CafPlayer::open(const QString &path, std::unique_ptr<RecordingOutput> output,
                                           QString *error) {
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return nullptr;
    };
    if (!output)
        return fail(QStringLiteral("no output device"));
    SF_INFO info{};
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    // There is no handle after a failed open, and libsndfile reports that error for a null one.
    if (!file)
        return fail(QString::fromLocal8Bit(sf_strerror(nullptr)));
    sf_close(file);
    if (info.samplerate <= 0 || info.channels <= 0)
        return fail(QStringLiteral("not a sound file"));
    return std::unique_ptr<CafPlayer>(
        new CafPlayer(path, info.samplerate, info.channels, info.frames, std::move(output)));
}

CafPlayer::CafPlayer(QString path, int sampleRate, int channels, qint64 frames,
                     std::unique_ptr<RecordingOutput> output)
    : m_path(std::move(path))
    , m_output(std::move(output))
    , m_sampleRate(sampleRate)
    , m_channels(channels)
    , m_frames(frames) {}

CafPlayer::~CafPlayer() {
    m_output->stop();
}

double CafPlayer::duration() const {
    // Frames count once for all channels: 88200 frames at 44100 Hz last 2 s, mono or stereo.
    // open() has already refused a rate of 0.
    return double(m_frames) / m_sampleRate;
}

double CafPlayer::currentTime() const {
    if (m_state == State::Stopped || m_output->hasFinished())
        return 0.0;
    return m_output->position();
}

bool CafPlayer::isPlaying() const {
    return m_state == State::Playing && !m_output->hasFinished();
}

bool CafPlayer::load() {
    if (!m_pcm.isEmpty() || m_frames == 0)
        return true;
    SF_INFO info{};
    SNDFILE *file = sf_open(m_path.toLocal8Bit().constData(), SFM_READ, &info);
    if (!file)
        return false;
    // One 16-bit sample per channel and frame, so 44100 stereo frames take 44100 * 2 * 2 = 176400
    // bytes.
    QByteArray pcm(qsizetype(m_frames) * m_channels * qsizetype(sizeof(qint16)), Qt::Uninitialized);
    const sf_count_t read = sf_readf_short(file, reinterpret_cast<short *>(pcm.data()), m_frames);
    sf_close(file);
    // A file may yield fewer frames than announced; the rest of the buffer is uninitialised and
    // would be heard as noise.
    pcm.truncate(qsizetype(read) * m_channels * qsizetype(sizeof(qint16)));
    m_pcm = pcm;
    return true;
}

bool CafPlayer::play() {
    if (m_state == State::Paused && !m_output->hasFinished()) {
        m_output->resume();
        m_state = State::Playing;
        return true;
    }
    // A sound that has run out fails this test and the one above, and so starts again from the
    // beginning.
    if (m_state == State::Playing && !m_output->hasFinished())
        return true;
    // An empty text from the output's play() means that it started.
    if (!load() || !m_output->play(m_pcm, m_sampleRate, m_channels).isEmpty()) {
        m_state = State::Stopped;
        return false;
    }
    m_state = State::Playing;
    return true;
}

void CafPlayer::pause() {
    if (m_state == State::Playing) {
        m_output->pause();
        m_state = State::Paused;
    }
}

void CafPlayer::stop() {
    m_output->stop();
    m_state = State::Stopped;
}
