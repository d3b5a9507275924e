/*
 * Opens a record stream on the default input and passes its bytes on as whole 16-bit frames.
 * start() sets up the handler, frame size and buffer before opening the stream, since deliver()
 * uses all three from the capture thread, and stop() closes the stream before letting it go.
 */
#include "history/PulseRecordingInput.h"

#include "platform/audio/PulseRecordStream.h"
#include "platform/log/LogPrint.h"

namespace {
constexpr int kOpenTimeoutMs = 3000;
}

// Defined here, where PulseRecordStream is a complete type, as the unique_ptr member requires.
PulseRecordingInput::PulseRecordingInput() = default;

PulseRecordingInput::~PulseRecordingInput() {
    stop();
}

QString PulseRecordingInput::start(int sampleRate, int channels, FramesHandler onFrames) {
    // Ends any earlier capture first, so no delivery runs while the members below are replaced.
    stop();
    m_onFrames = std::move(onFrames);
    // Two channels give 4 bytes. deliver() divides by this, so channels must be at least 1.
    m_frameBytes = qsizetype(channels) * qsizetype(sizeof(qint16));
    m_pending.clear();
    m_stream = std::make_unique<PulseRecordStream>(
        [this](const char *data, size_t length) { deliver(data, length); },
        [](const AudioStatus &why) { logPrint(QStringLiteral("录音输入中断：") + why.description); });
    PulseRecordStream::Format format;
    format.sampleRate = sampleRate;
    format.channels = channels;
    format.fragmentMs = 100;
    const PulseRecordStream::Opened opened = m_stream->open(QString(), format, kOpenTimeoutMs);
    if (!opened.ok()) {
        m_stream.reset();
        // An empty string would mean success, so a failure without a description gets a text of
        // its own.
        return opened.status.description.isEmpty() ? QStringLiteral("cannot open the input")
                                                   : opened.status.description;
    }
    m_stream->resume();
    return {};
}

void PulseRecordingInput::stop() {
    if (m_stream)
        m_stream->close(); // no delivery runs after this
    m_stream.reset();
}

void PulseRecordingInput::deliver(const char *data, size_t length) {
    m_pending.append(data, qsizetype(length));
    // Rounds down to whole frames: with 4-byte frames, 10 pending bytes give 8, so 2 frames go out
    // and 2 bytes wait for the next delivery.
    const qsizetype whole = m_pending.size() / m_frameBytes * m_frameBytes;
    if (whole == 0 || !m_onFrames)
        return;
    m_onFrames(reinterpret_cast<const qint16 *>(m_pending.constData()), whole / m_frameBytes);
    m_pending.remove(0, whole);
}
