/*
 * Plays chunks of speech one after another by moving all work to the main queue. The tasks hold
 * the shared Queue themselves, so it outlives the PcmSpeechPlayer until the last of them has run.
 */
#include "platform/speechsdk/PcmSpeechPlayer.h"

#include <QList>

#include "platform/audio/PcmPlayer.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"

struct PcmSpeechPlayer::Queue {
    std::unique_ptr<PcmPlayer> player;
    QList<QByteArray> waiting;

    void playNext() {
        if (!player) {
            player = std::make_unique<PcmPlayer>();
            // The raw this stays valid because the Queue owns the player that holds the callback.
            player->onFinished = [this](const AudioStatus &) { playNext(); };
        }
        // Loops so that a chunk that fails to start is logged and the next one gets its turn.
        while (!player->isPlaying() && !waiting.isEmpty()) {
            const AudioStatus status = player->play(waiting.takeFirst(), 16000, 1);
            if (!status.ok())
                logPrint(QStringLiteral("speech: playback failed: ") + status.description);
        }
    }
};

PcmSpeechPlayer::PcmSpeechPlayer()
    : m_queue(std::make_shared<Queue>()) {}

PcmSpeechPlayer::~PcmSpeechPlayer() {
    // The player goes on the main thread, where it was made.
    mainQueue().async([queue = std::move(m_queue)] {
        if (queue->player)
            queue->player->stop();
    });
}

void PcmSpeechPlayer::play(const QByteArray &pcm) {
    mainQueue().async([queue = m_queue, pcm] {
        queue->waiting.append(pcm);
        queue->playNext();
    });
}

void PcmSpeechPlayer::stop() {
    mainQueue().async([queue = m_queue] {
        // Emptied before the player stops, so a playNext that follows finds nothing to start.
        queue->waiting.clear();
        if (queue->player)
            queue->player->stop();
    });
}
