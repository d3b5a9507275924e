#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

// Where synthesized speech is played: 16 kHz, 16-bit mono PCM handed over whole. play()
// returns at once; stop() ends what is playing. Called from any thread.
class SpeechAudioPlayer {
public:
    virtual ~SpeechAudioPlayer() = default;
    virtual void play(const QByteArray &pcm) = 0;
    virtual void stop() = 0;

    using Factory = std::function<std::shared_ptr<SpeechAudioPlayer>()>;
    // The player of the default output device that each new synthesizer gets (PcmSpeechPlayer
    // unless a factory is set).
    static std::shared_ptr<SpeechAudioPlayer> createDefaultOutput();
    // Replaces how that player is made (the audio layer, or a test's recorder).
    static void setDefaultOutputFactory(Factory factory);
};
