/*
 * Runs the shared recorder for a session and passes on a loss only while the start that registered
 * for it is still the latest.
 */
#include "session/MicrophoneAudioSource.h"

#include "speech/VQRecorderManager.h"

bool MicrophoneAudioSource::start(ChunkSink sink, LostHandler lost, AudioDelivery delivery) {
    VQRecorderManager &manager = VQRecorderManager::shared();
    const int generation = ++*m_generation;
    // The handler is stored in the shared manager, so it holds the counter weakly and stays silent
    // once this source is gone.
    std::weak_ptr<int> current = m_generation;
    manager.inputLost = [current, generation, lost = std::move(lost)](const QString &reason) {
        const auto now = current.lock();
        if (now && *now == generation && lost)
            lost(reason);
    };
    manager.recorder().setDelivery(delivery);
    manager.recorder().start();
    manager.audioDataSubject.set(std::move(sink));
    return manager.recorder().isStarted();
}

void MicrophoneAudioSource::stop() {
    ++*m_generation;
    VQRecorderManager::shared().recorder().stop(true);
}
