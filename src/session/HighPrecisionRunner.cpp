/*
 * Runs a session in two network stages: audio goes through the KzrTool socket, which sends back
 * recognized text, and each text is then translated by a separate HTTP request. The order is
 * token, socket, capture, then frame by frame translation, and the result is emitted on the main
 * queue. The session's id travels through each callback, so an answer that outlives its session is
 * dropped instead of reaching the next one.
 */
#include "session/HighPrecisionRunner.h"

#include <QPointer>

#include "core/Defaults.h"
#include "core/FNetworkTool.h"
#include "core/SecretListModel.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"
#include "session/HighPrecisionWire.h"
#include "speech/KzrTool.h"

void HighPrecisionRunner::startEngine(const Languages &languages) {
    m_languages = languages;
    QPointer<HighPrecisionRunner> self(this);
    // Taken at the start, not when the reply comes: by then session() may already have another id.
    const QUuid sessionID = session().id();
    FNetworkTool::shared().request(HighPrecisionWire::kTokenPath, HttpMethod::GET, {},
                                   [self, sessionID](const FResult &result) {
                                       if (self)
                                           self->handleToken(result, sessionID);
                                   });
}

void HighPrecisionRunner::handleToken(const FResult &result, const QUuid &sessionID) {
    if (!session().isCurrent(sessionID))
        return;
    // A failed request and a reply without a key end the same way, with failed() and an empty
    // message, before any socket or capture exists.
    const std::optional<QString> key =
        result.isSuccess() ? HighPrecisionWire::asrKey(result.result()) : std::nullopt;
    if (!key) {
        // No usable key: the start ends as if the token had not come.
        Q_EMIT failed(QString());
        return;
    }
    connectSocket(*key, sessionID);
}

void HighPrecisionRunner::connectSocket(const QString &key, const QUuid &sessionID) {
    KzrTool &tool = KzrTool::shared();
    tool.connect(key, m_languages.source.translationKey, m_languages.target.translationKey);
    QPointer<HighPrecisionRunner> self(this);
    // The socket tool is shared, so each start replaces the handlers of the session before it.
    tool.socketisConnectedRelay = [self, sessionID](bool connected) {
        if (self)
            self->handleConnection(connected, sessionID);
    };
    tool.translateSubject = [self, sessionID](const QString &text) {
        if (self)
            self->handleFrame(text, sessionID);
    };
    // Chunks go to the socket from the first on; those written while it opens wait for it.
    startCapture([](const QByteArray &chunk) { KzrTool::shared().write(chunk); }, AudioDelivery::wholeChunks);
}

void HighPrecisionRunner::handleConnection(bool connected, const QUuid &sessionID) {
    if (connected) {
        logPrint(QStringLiteral("长连接建立"));
        return;
    }
    logPrint(QStringLiteral("长链接断开"));
    // A socket that closes after its session has ended is only logged; dropped() is for the
    // session still running.
    if (session().isCurrent(sessionID))
        Q_EMIT dropped();
}

void HighPrecisionRunner::handleFrame(const QString &text, const QUuid &sessionID) {
    logPrint(QStringLiteral("长链接返回信息") + text);
    if (!session().isCurrent(sessionID))
        return;
    // Frames that readFrame cannot turn into text are passed over, and the session goes on.
    if (const std::optional<KzrFrame> frame = HighPrecisionWire::readFrame(text))
        translateText(frame->text, frame->isFinal, sessionID);
}

void HighPrecisionRunner::translateText(const QString &text, bool isFinal, const QUuid &sessionID) {
    // Built anew for each text, so a changed address setting takes effect with the next one.
    // Without an address, the text is logged as untranslatable and no result is emitted.
    const QString address = HighPrecisionWire::textTranslationAddress(
        HighPrecisionWire::textTranslationBase(Defaults::value(SecretListModel::listKey())),
        m_languages.source.translationKey, m_languages.target.translationKey);
    if (address.isEmpty()) {
        logPrint(QStringLiteral("文本翻译服务地址未配置"));
        return;
    }
    QPointer<HighPrecisionRunner> self(this);
    FNetworkTool::shared().request(address, HttpMethod::POST,
                                   {{QStringLiteral("text"), HighPrecisionWire::cleanedText(text)}},
                                   [self, isFinal, sessionID](const FResult &result) {
                                       if (self)
                                           self->handleTextTranslationReply(result, isFinal, sessionID);
                                   });
}

void HighPrecisionRunner::handleTextTranslationReply(const FResult &result, bool isFinal,
                                                     const QUuid &sessionID) {
    mainQueue().async(this, [this, result, isFinal, sessionID] {
        // Checked here, on the main queue, because the session can end between the arrival of the
        // reply and this step.
        if (result.reply.isUndefined() || !isActive() || !session().isCurrent(sessionID))
            return;
        if (const auto reply = HighPrecisionWire::readTextTranslation(result.reply))
            Q_EMIT this->result(reply->text, reply->translated, isFinal);
    });
}

void HighPrecisionRunner::stopEngine(std::function<void()> done) {
    // A stop can come before the token has led to a socket; there is nothing to close then, and
    // done runs at once either way.
    if (KzrTool::shared().hasSocket())
        KzrTool::shared().closeSocket();
    done();
}
