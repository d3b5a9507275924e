/*
 * Records through a PulseRecordStream that start() creates and opens, passing its bytes on as
 * 16-bit frames until stop() closes it.
 */
#include "support/SoundServerInput.h"

#include "history/RecordingOutput.h"
#include "history/RecordingTool.h"
#include "platform/audio/PulseRecordStream.h"

// Defined here, where PulseRecordStream is a complete type, as the unique_ptr needs to delete it.
SoundServerInput::SoundServerInput() = default;
SoundServerInput::~SoundServerInput() = default;

QString SoundServerInput::start(int sampleRate, int channels, FramesHandler onFrames) {
    m_stream = std::make_unique<PulseRecordStream>(
        [onFrames, channels](const char *data, size_t length) {
            // Bytes become frames: 640 bytes are 320 in mono, 160 in stereo.
            onFrames(reinterpret_cast<const qint16 *>(data), qint64(length / (2 * size_t(channels))));
        },
        [](const AudioStatus &) {});
    PulseRecordStream::Format format;
    format.sampleRate = sampleRate;
    format.channels = channels;
    format.fragmentMs = 20;
    // A busy sound server may take seconds to open a stream.
    const PulseRecordStream::Opened opened = m_stream->open(QString(), format, 20000);
    // An empty string means success, so a failure must return its description.
    if (!opened.ok())
        return opened.status.description;
    m_stream->resume();
    return QString();
}

void SoundServerInput::stop() {
    if (m_stream)
        m_stream->close();
}

void SoundServerInput::useForRecordings() {
    RecordingTool::shared().setAudioDevices([] { return std::make_unique<SoundServerInput>(); },
                                            [] { return std::unique_ptr<RecordingOutput>(); });
}
