#pragma once

#include <memory>

#include "platform/speechsdk/SpeechAudioPlayer.h"

// Synthesized speech on the default output device through the audio layer's PCM player.
// Texts handed over while one is playing wait their turn, so consecutive translations are
// heard one after another. Any thread; the playing itself happens on the main thread.
class PcmSpeechPlayer : public SpeechAudioPlayer {
public:
    PcmSpeechPlayer();
    ~PcmSpeechPlayer() override;

    void play(const QByteArray &pcm) override;
    void stop() override;

private:
    struct Queue;
    std::shared_ptr<Queue> m_queue; // touched on the main thread only
};
