#pragma once

#include <QPointer>

#include <memory>

#include "session/SessionAudioSource.h"

// The shared recorder of the speech pages (VQRecorderManager): the default input, or the
// system's sound output when the audio route sends it there.
class MicrophoneAudioSource : public SessionAudioSource {
public:
    bool start(ChunkSink sink, LostHandler lost, AudioDelivery delivery) override;
    void stop() override;

private:
    // Which start the recorder's loss report belongs to; a later start or stop retires it.
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};
