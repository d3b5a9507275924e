#include "session/HeadphoneRunner.h"

#include <QPointer>

#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/SpeechRecognizer.h"
#include "speech/AzTokenManager.h"
#include "speech/AzTokenModel.h"
#include "speech/DanmakuShareTool.h"
#include "speech/SpeechResultQueue.h"
#include "speech/WRSDKEJManager.h"
#include "speech/WRSDKManager.h"

HeadphoneRunner::HeadphoneRunner(LiveSession &session, QObject *parent)
    : SessionRunner(session, parent)
    , m_tokens(new AzTokenManager(this)) {
    bindEngine();
}

void HeadphoneRunner::bindEngine() {
    WRSDKEJManager &engine = WRSDKEJManager::shared();
    QPointer<HeadphoneRunner> self(this);
    // The results reach the page on the main thread, while the session runs, hypotheses no
    // faster than the page draws them.
    const std::shared_ptr<SpeechResultQueue> results = SpeechResultQueue::create(
        session().guard<const SpeechResultQueue::Result &>([self](const SpeechResultQueue::Result &r) {
            if (self)
                Q_EMIT self->result(r.source, r.translation, r.isFinal);
        }));
    m_results = results;
    engine.didSelectItemTran.set([results](const QString &source, const QString &translation) {
        results->push({source, translation, false});
    });
    engine.didSelectItemTranReslut.set([results](const QString &source, const QString &translation) {
        if (source.isEmpty() && translation.isEmpty())
            return;
        // Spoken apart from the rows, on the engine's speaking thread.
        WRSDKEJManager::shared().speakInOrder(translation);
        results->push({source, translation, true});
    });
    engine.didSelectError.set(session().bind<QString>([self](const QString &message) {
        if (self)
            Q_EMIT self->engineError(message);
    }));
}

void HeadphoneRunner::startEngine(const Languages &languages) {
    m_languages = languages;
    bindEngine();
    m_tokens->start(this);
    // The service takes any payload size: each piece goes on as the sound server hands it over.
    startCapture(
        [](const QByteArray &chunk) {
            // Audio captured before the engine has started is dropped.
            if (const std::shared_ptr<PushAudioInputStream> stream = WRSDKEJManager::shared().inputStream())
                stream->write(chunk);
        },
        AudioDelivery::asCaptured);
}

void HeadphoneRunner::tokenDidLoad(const AzTokenModel &model) {
    if (!isActive())
        return; // the session stopped before its token came
    WRSDKEJManager &engine = WRSDKEJManager::shared();
    engine.token = model.token;
    engine.region = model.area;
    // The synthesis needs a named voice: the one Voice.json gives the target language.
    engine.start(m_languages.source, m_languages.target,
                 DanmakuShareTool::voiceKey(m_languages.target).value_or(QString()));
}

void HeadphoneRunner::tokenDidRefresh(const AzTokenModel &model) {
    WRSDKEJManager::shared().renewToken(model.token);
    if (const auto reco = WRSDKManager::shared().reco())
        reco->setAuthorizationToken(model.token);
}

void HeadphoneRunner::tokenDidFail(const QString &) {
    Q_EMIT dropped();
}

void HeadphoneRunner::stopEngine(std::function<void()> done) {
    // No more tokens for a session that has ended.
    m_tokens->stop();
    WRSDKEJManager::shared().stop();
    done();
}
