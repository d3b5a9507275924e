/*
 * Turns the player's status into the empty-or-error text callers expect, and its finish callback
 * into a flag they can poll.
 */
#include "history/PulseRecordingOutput.h"

#include "platform/log/LogPrint.h"

PulseRecordingOutput::PulseRecordingOutput() {
    m_player.onFinished = [this](const AudioStatus &status) {
        if (!status.ok())
            logPrint(QStringLiteral("AudioServices - 播放中断：") + status.description);
        // Set after an interrupted playback too.
        m_finished = true;
    };
}

QString PulseRecordingOutput::play(const QByteArray &pcm, int sampleRate, int channels) {
    // Cleared before starting, so a finish reported by the new playback is not wiped out.
    m_finished = false;
    const AudioStatus status = m_player.play(pcm, sampleRate, channels);
    return status.ok() ? QString() : status.description;
}
