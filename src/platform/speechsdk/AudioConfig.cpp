/*
 * Builds the two kinds of audio configuration, told apart by whether a stream is set.
 */
#include "platform/speechsdk/AudioConfig.h"

#include "platform/speechsdk/PushAudioInputStream.h"

std::shared_ptr<AudioConfig> AudioConfig::fromStreamInput(std::shared_ptr<PushAudioInputStream> stream) {
    // A config without a stream would pass for speaker output.
    if (!stream)
        return nullptr;
    std::shared_ptr<AudioConfig> config(new AudioConfig);
    config->m_stream = std::move(stream);
    return config;
}

std::shared_ptr<AudioConfig> AudioConfig::fromDefaultSpeakerOutput() {
    return std::shared_ptr<AudioConfig>(new AudioConfig);
}
