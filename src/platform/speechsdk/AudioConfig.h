#pragma once

#include <memory>

class PushAudioInputStream;

// Where a recognizer reads its audio (a push stream) or where a synthesizer plays (the
// default output device).
class AudioConfig {
public:
    // nullptr when there is no stream.
    static std::shared_ptr<AudioConfig> fromStreamInput(std::shared_ptr<PushAudioInputStream> stream);
    static std::shared_ptr<AudioConfig> fromDefaultSpeakerOutput();

    std::shared_ptr<PushAudioInputStream> stream() const { return m_stream; }
    bool isSpeakerOutput() const { return !m_stream; }

private:
    AudioConfig() = default;
    std::shared_ptr<PushAudioInputStream> m_stream;
};
