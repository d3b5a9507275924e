#include "ai/StreamingClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "platform/config/AppConfig.h"
#include "platform/log/LogPrint.h"

StreamingClient::StreamingClient(std::shared_ptr<StreamModel> model)
    : m_model(std::move(model)) {}

std::shared_ptr<StreamingClient> StreamingClient::create(std::shared_ptr<StreamModel> model) {
    auto client = make<StreamingClient>(std::move(model));
    client->m_self = client;
    return client;
}

QByteArray StreamingClient::requestBody(const StreamModel &m) {
    return QJsonDocument(QJsonObject{{"type", m.type},
                                     {"txt", m.txt},
                                     {"role", m.role},
                                     {"original_language", m.original_language},
                                     {"trans_language", m.trans_language}})
        .toJson(QJsonDocument::Compact);
}

void StreamingClient::start() {
    const QUrl url(AppConfig::aiStreamBase() + QLatin1String(kPath));
    // An endpoint that is not set fails the way an unreachable network does: an empty answer,
    // and the reason for it.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        failWithoutTransfer(m_self.lock(), kNoAddress);
        return;
    }
    startTransfer(m_self.lock(), makeRequest(url), requestBody(*m_model));
}

void StreamingClient::cancel() {
    cancelTransfer();
}

void StreamingClient::handleChunk(const QByteArray &chunk) {
    // An error page is not an answer, whatever its lines look like.
    if (isCancelled() || httpStatus() >= 400)
        return;
    const InterviewStreamParser::Result r = m_parser.feed(chunk);
    for (const QString &piece : r.pieces) {
        if (isCancelled())
            return;
        m_model->appendResponse(piece);
        m_model->onUpdate(m_model->responseText());
    }
}

void StreamingClient::finish(const QString &error) {
    if (error.isEmpty())
        logPrint(QStringLiteral("✅ 流式连接结束"));
    else
        logPrint(QStringLiteral("❌ 流式连接错误：") + error);
    // An answer that did not come says why, unless the owner stopped it.
    if (!isCancelled() && m_model->responseText().isEmpty()) {
        if (error == kNoAddress)
            m_model->setFailure(kNoAddress);
        else if (httpStatus() >= 400)
            m_model->setFailure(serviceError(httpStatus()));
        else if (!error.isEmpty())
            m_model->setFailure(kUnreachable);
    }
    if (m_model->didComplete)
        m_model->didComplete(m_model->id, m_model->responseText());
}
