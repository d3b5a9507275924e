#include "session/CloudRunner.h"

#include <QPointer>

#include "platform/log/LogPrint.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "speech/SpeechResultQueue.h"
#include "speech/WRSDKManager.h"

CloudRunner::CloudRunner(LiveSession &session, Mode mode, QObject *parent)
    : SessionRunner(session, parent)
    , m_mode(mode) {}

void CloudRunner::startEngine(const Languages &languages) {
    if (m_mode == Mode::translation)
        startTranslation(languages);
    else
        startRecognition(languages);
}

void CloudRunner::startTranslation(const Languages &languages) {
    WRSDKManager &engine = WRSDKManager::shared();
    engine.stopTranslation();
    engine.setDelegate(this);
    engine.startTranslation(languages.source, languages.target);
    // In place before the engine can report anything: its start waits for the token.
    bindEngine(engine);
    // Results without text are dropped on the engine's thread.
    const auto push = [results = m_results](bool isFinal) {
        return [results, isFinal](const QString &source, const QString &translation) {
            if (!source.isEmpty() || !translation.isEmpty())
                results->push({source, translation, isFinal});
        };
    };
    engine.didSelectItemTran.set(push(false));
    engine.didSelectItemTranReslut.set(push(true));
}

void CloudRunner::startRecognition(const Languages &languages) {
    WRSDKManager &engine = WRSDKManager::shared();
    engine.stopRecognition();
    engine.setDelegate(this);
    engine.startRecognition(languages.source);
    bindEngine(engine);
    const auto push = [results = m_results](bool isFinal) {
        return [results, isFinal](const QString &text) {
            if (!text.isEmpty())
                results->push({text, QString(), isFinal});
        };
    };
    engine.didSelectItem.set(push(false));
    engine.didSelectItemReslut.set(push(true));
}

void CloudRunner::bindEngine(WRSDKManager &engine) {
    QPointer<CloudRunner> self(this);
    engine.didSelectError.set(session().bind<QString>([self](const QString &message) {
        if (self)
            Q_EMIT self->engineError(message);
    }));
    // The results reach the page on the main thread, while the session that started the
    // engine runs, hypotheses no faster than the page draws them.
    m_results = SpeechResultQueue::create(
        session().guard<const SpeechResultQueue::Result &>([self](const SpeechResultQueue::Result &r) {
            if (self)
                Q_EMIT self->result(r.source, r.translation, r.isFinal);
        }));
}

void CloudRunner::didWRSDKInit() {
    // A ready report for a session that ended, or that already captures, starts nothing.
    if (!isActive() || isCapturing())
        return;
    logPrint(m_mode == Mode::translation ? QStringLiteral("初始化成功开始录音") : QStringLiteral("didWRSDKInit"));
    // The service takes any payload size: each piece goes on as the sound server hands it over.
    startCapture(
        [](const QByteArray &chunk) {
            // Audio that comes before the engine has its stream is dropped.
            if (const std::shared_ptr<PushAudioInputStream> stream = WRSDKManager::shared().inputStream())
                stream->write(chunk);
        },
        AudioDelivery::asCaptured);
}

void CloudRunner::stopEngine(std::function<void()> done) {
    if (m_mode == Mode::translation)
        WRSDKManager::shared().stopTranslation();
    else
        WRSDKManager::shared().stopRecognition();
    done();
}
