/*
 * Keeps one process-wide factory for the speech output and builds each player from it, falling
 * back to PcmSpeechPlayer.
 */
#include "platform/speechsdk/SpeechAudioPlayer.h"

#include <QMutex>

#include "platform/speechsdk/PcmSpeechPlayer.h"

namespace {

QMutex g_mutex;
SpeechAudioPlayer::Factory g_factory;

} // namespace

std::shared_ptr<SpeechAudioPlayer> SpeechAudioPlayer::createDefaultOutput() {
    // The factory is copied out and called after the lock is released, so it may itself call
    // setDefaultOutputFactory without deadlock.
    Factory factory;
    {
        QMutexLocker lock(&g_mutex);
        factory = g_factory;
    }
    std::shared_ptr<SpeechAudioPlayer> player = factory ? factory() : nullptr;
    return player ? player : std::make_shared<PcmSpeechPlayer>();
}

void SpeechAudioPlayer::setDefaultOutputFactory(Factory factory) {
    QMutexLocker lock(&g_mutex);
    g_factory = std::move(factory);
}
