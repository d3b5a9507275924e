#include "platform/speechsdk/SpeechAudioPlayer.h"

#include <QMutex>

#include "core/LogPrint.h"

namespace {

// Until an output is wired in, speech is synthesized but not heard.
class SilentPlayer : public SpeechAudioPlayer {
public:
    void play(const QByteArray &pcm) override {
        logPrint(QStringLiteral("speech: no audio output, %1 bytes not played").arg(pcm.size()));
    }
    void stop() override {}
};

QMutex g_mutex;
SpeechAudioPlayer::Factory g_factory;

} // namespace

std::shared_ptr<SpeechAudioPlayer> SpeechAudioPlayer::createDefaultOutput() {
    Factory factory;
    {
        QMutexLocker lock(&g_mutex);
        factory = g_factory;
    }
    std::shared_ptr<SpeechAudioPlayer> player = factory ? factory() : nullptr;
    return player ? player : std::make_shared<SilentPlayer>();
}

void SpeechAudioPlayer::setDefaultOutputFactory(Factory factory) {
    QMutexLocker lock(&g_mutex);
    g_factory = std::move(factory);
}
