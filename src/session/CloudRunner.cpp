#include "session/CloudRunner.h"

#include <QPointer>

#include "platform/log/LogPrint.h"
#include "platform/speechsdk/PushAudioInputStream.h"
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
    QPointer<CloudRunner> self(this);
    engine.didSelectError.set(session().bind<QString>([self](const QString &details) {
        if (self)
            Q_EMIT self->engineError(details);
    }));
    // Results without text are dropped on the engine's thread; the rest reach the page on the
    // main thread, while the session that started the engine runs.
    auto deliver = [this, self](bool isFinal) {
        const auto apply = session().bind<QString, QString>(
            [self, isFinal](const QString &source, const QString &translation) {
                if (self)
                    Q_EMIT self->result(source, translation, isFinal);
            });
        return [apply](const QString &source, const QString &translation) {
            if (!source.isEmpty() || !translation.isEmpty())
                apply(source, translation);
        };
    };
    engine.didSelectItemTran.set(deliver(false));
    engine.didSelectItemTranReslut.set(deliver(true));
}

void CloudRunner::startRecognition(const Languages &languages) {
    WRSDKManager &engine = WRSDKManager::shared();
    engine.stopRecognition();
    engine.setDelegate(this);
    engine.startRecognition(languages.source);

    QPointer<CloudRunner> self(this);
    engine.didSelectError.set(session().bind<QString>([self](const QString &details) {
        if (self)
            Q_EMIT self->engineError(details);
    }));
    engine.didSelectItem.set(session().bind<QString>([self](const QString &text) {
        if (self)
            Q_EMIT self->result(text, QString(), false);
    }));
    engine.didSelectItemReslut.set(session().bind<QString>([self](const QString &text) {
        if (self && !text.isEmpty())
            Q_EMIT self->result(text, QString(), true);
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
