/*
 * Plays recordings by forwarding each call to a PcmPlayer, adding only a finished flag.
 */
#pragma once

#include "history/RecordingOutput.h"
#include "platform/audio/PcmPlayer.h"

// A session recording played on the sound server's default output.
class PulseRecordingOutput : public RecordingOutput {
public:
    PulseRecordingOutput();

    QString play(const QByteArray &pcm, int sampleRate, int channels) override;
    void pause() override { m_player.pause(); }
    void resume() override { m_player.resume(); }
    void stop() override { m_player.stop(); }
    double position() const override { return m_player.position(); }
    // Also true when playback broke off with an error; the constructor's callback sets the flag
    // either way.
    bool hasFinished() const override { return m_finished; }

private:
    PcmPlayer m_player;
    // Cleared by each play(), so it speaks of the latest playback.
    bool m_finished = false;
};
