/*
 * Creates a PCM CAF file first, then fills it with the 16-bit frames the input hands to a
 * callback. create() yields a recorder whose file is already open, record() starts the input, and
 * stop() ends the input before closing the file. The capture side and the owner share the file
 * handle and the frame count, so write(), close() and framesWritten() take the same mutex. A
 * closed file is not reopened, so a stopped recorder cannot record again.
 */
#include "history/CafRecorder.h"

#include <sndfile.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// 16 and every value not listed give 16-bit samples, so a setting of 20 still makes a file.
int pcmSubtype(int bits) {
    switch (bits) {
    case 8:
        return SF_FORMAT_PCM_S8;
    case 24:
        return SF_FORMAT_PCM_24;
    case 32:
        return SF_FORMAT_PCM_32;
    default:
        return SF_FORMAT_PCM_16;
    }
}
} // namespace

std::unique_ptr<CafRecorder> CafRecorder::create(const QString &path, const RecorderSettings &settings,
                                                 std::unique_ptr<RecordingInput> input, QString *error) {
    SF_INFO info{};
    info.samplerate = settings.sampleRate;
    info.channels = settings.numberOfChannels;
    info.format = SF_FORMAT_CAF | pcmSubtype(settings.encoderBitRate);
    // A recording is the user's own voice: readable by its owner only.
    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    ::fchmod(fd, 0600);
    SNDFILE *file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        if (error)
            *error = QString::fromLocal8Bit(sf_strerror(nullptr));
        return nullptr;
    }
    return std::unique_ptr<CafRecorder>(new CafRecorder(path, settings, file, std::move(input)));
}

CafRecorder::CafRecorder(QString path, RecorderSettings settings, SNDFILE *file,
                         std::unique_ptr<RecordingInput> input)
    : m_path(std::move(path))
    , m_settings(settings)
    , m_input(std::move(input))
    , m_file(file) {}

CafRecorder::~CafRecorder() {
    stop();
    close();
}

bool CafRecorder::prepareToRecord() {
    if (!m_input) {
        m_error = QStringLiteral("no input device");
        return false;
    }
    return m_file != nullptr;
}

bool CafRecorder::record() {
    if (m_recording)
        return true;
    if (!prepareToRecord())
        return false;
    m_error = m_input->start(m_settings.sampleRate, m_settings.numberOfChannels,
                             [this](const qint16 *frames, qint64 count) { write(frames, count); });
    m_recording = m_error.isEmpty();
    return m_recording;
}

// A failed restart leaves m_recording true, so the caller can try again and stop() still stops the
// input.
bool CafRecorder::restartInput() {
    if (!m_recording)
        return false;
    m_error = m_input->start(m_settings.sampleRate, m_settings.numberOfChannels,
                             [this](const qint16 *frames, qint64 count) { write(frames, count); });
    return m_error.isEmpty();
}

void CafRecorder::stop() {
    if (m_recording)
        m_input->stop();
    m_recording = false;
    close();
}

// Frames that arrive after close() find no file and are dropped; the count grows by what
// libsndfile accepted.
void CafRecorder::write(const qint16 *frames, qint64 count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file)
        m_frames += sf_writef_short(m_file, frames, count);
}

// Clearing the handle makes a second call do nothing, as when the destructor runs after stop().
void CafRecorder::close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file)
        sf_close(m_file);
    m_file = nullptr;
}

qint64 CafRecorder::framesWritten() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}
