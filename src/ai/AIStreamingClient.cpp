/*
 * Sends one question and turns the reply's chunks into text and callbacks on the turn's model.
 * start() begins the transfer, handleChunk() feeds one of two parsers, depending on whether the
 * HTTP status is an error, and finish() drains that parser. Answer text is appended to the model
 * at once on the calling thread, while callbacks are queued on the main queue in the order of
 * their events, with didComplete last.
 */
#include "ai/AIStreamingClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include "ai/AIWarningAlert.h"
#include "core/Defaults.h"
#include "core/FNetworkTool.h"
#include "platform/log/LogPrint.h"
#include "core/UserBaseModel.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/MainQueue.h"

AIStreamingClient::AIStreamingClient(std::shared_ptr<AIStreamModel> model)
    : m_model(std::move(model)) {}

// m_self is a weak reference, so the client does not keep itself alive. start() locks it to pass
// on shared ownership, which is why a client has to be made here.
std::shared_ptr<AIStreamingClient> AIStreamingClient::create(std::shared_ptr<AIStreamModel> model) {
    auto client = make<AIStreamingClient>(std::move(model));
    client->m_self = client;
    return client;
}

QByteArray AIStreamingClient::requestBody(const AIStreamModel &model) {
    return QJsonDocument(QJsonObject{{"userMessage", model.userMessage}, {"session_id", model.sessionId}})
        .toJson(QJsonDocument::Compact);
}

void AIStreamingClient::start() {
    const QUrl url(FNetworkTool::baseHost() + QLatin1String(kPath));
    // Without a usable address the turn ends at once, empty, as an unreachable network ends it.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        failWithoutTransfer(m_self.lock(), QStringLiteral("no usable address: ") + url.toString());
        return;
    }
    startTransfer(m_self.lock(), makeRequest(url), requestBody(*m_model));
}

void AIStreamingClient::handleChunk(const QByteArray &chunk) {
    // Chunks after a cancel are dropped. finish() makes no such check, so text the parser still
    // holds is delivered there.
    if (isCancelled())
        return;
    if (isHttpError()) {
        // The service's error object may come with an error status; nothing else of such a
        // body (a server's error page) is an answer.
        for (const AIChatStreamParser::Event &e : m_errorParser.feed(chunk)) {
            if (e.kind == AIChatStreamParser::Event::Kind::errorObject)
                handleErrorObject(e.error);
        }
        // Nothing else of the body is wanted: a body that grows past what the parser holds ends it.
        if (m_errorParser.isStopped())
            cancelTransfer();
        return;
    }
    deliver(m_parser.feed(chunk));
}

void AIStreamingClient::deliver(const QList<AIChatStreamParser::Event> &events) {
    // The queued blocks capture the model, not the client, and so do not depend on the client
    // still existing when they run.
    const std::shared_ptr<AIStreamModel> model = m_model;
    for (const AIChatStreamParser::Event &e : events) {
        switch (e.kind) {
        case AIChatStreamParser::Event::Kind::piece:
            // Appended before the callback is queued, so responseText() already contains a piece
            // when onUpdate reports it.
            model->appendResponse(e.text);
            mainQueue().async([model, piece = e.text] {
                if (model->onUpdate)
                    model->onUpdate(piece);
            });
            break;
        case AIChatStreamParser::Event::Kind::sessionLine:
            logPrint(e.text);
            mainQueue().async([model, line = e.text] { applySessionLine(*model, line); });
            break;
        case AIChatStreamParser::Event::Kind::errorLine:
            logPrint(e.text);
            // The sign-out is queued ahead of the error line, so the login is cleared before
            // onError hears of it.
            if (FNetworkTool::isSignedInElsewhere(e.text))
                mainQueue().async([] { logoutForOtherDevice(); });
            mainQueue().async([model, line = e.text] { applyErrorLine(*model, line); });
            break;
        case AIChatStreamParser::Event::Kind::errorObject:
            handleErrorObject(e.error);
            break;
        case AIChatStreamParser::Event::Kind::refusal:
            logPrint(QStringLiteral("❌ 流式回答被拒绝：") + e.text);
            mainQueue().async([model, message = e.text] {
                if (model->onError)
                    model->onError(message);
            });
            // Pieces delivered before the refusal stay in the model, so didComplete reports the
            // answer up to that point.
            cancelTransfer();
            break;
        }
    }
}

// Serves both parsers. The message goes to an alert and not to the model's onError, and the turn
// itself is completed by finish().
void AIStreamingClient::handleErrorObject(const StreamErrorResponse &error) {
    if (FNetworkTool::isSignedInElsewhere(error.message))
        mainQueue().async([] { logoutForOtherDevice(); });
    // The request path is for the log; the user reads the service's message alone.
    logPrint(QStringLiteral("❌ %1：%2").arg(QLatin1String(kPath), error.message));
    mainQueue().async([message = error.message] {
        showAlert(message, QString(), std::nullopt, AIWarningAlert::Style::warning);
    });
    cancelTransfer();
}

// An HTTP error status takes precedence over the transfer's own error text in the log. The parser
// is drained before didComplete is queued, because the last piece is held back until the end is
// known. didComplete is queued after failures too, so the turn always gets its end.
void AIStreamingClient::finish(const QString &error) {
    if (isHttpError())
        logPrint(QStringLiteral("❌ 流式连接错误：HTTP %1").arg(httpStatus()));
    else if (!error.isEmpty())
        logPrint(QStringLiteral("❌ 流式连接错误：") + error);
    else
        logPrint(QStringLiteral("✅ 流式连接结束"));
    if (isHttpError()) {
        for (const AIChatStreamParser::Event &e : m_errorParser.finish()) {
            if (e.kind == AIChatStreamParser::Event::Kind::errorObject)
                handleErrorObject(e.error);
        }
    } else {
        deliver(m_parser.finish());
    }
    const std::shared_ptr<AIStreamModel> model = m_model;
    // The model's text and sessionId are read when the block runs, not when it is queued. A
    // session line queued earlier has then been applied, and its number is the one passed on.
    mainQueue().async([model] {
        if (model->didComplete)
            model->didComplete(model->id, model->responseText(), model->sessionId);
    });
}

// "session_id: 42" loses its label and spaces and gives 42. "session_id:12ab" fails the pattern;
// 99999999999999999999 matches it but overflows qint64, so toLongLong() clears ok. Both give no
// number, and applySessionLine() then leaves the conversation unchanged.
std::optional<qint64> AIStreamingClient::sessionNumber(const QString &line) {
    QString rest = line;
    rest.remove(QStringLiteral("session_id:"));
    rest = rest.trimmed();
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(rest).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = rest.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

void AIStreamingClient::applySessionLine(AIStreamModel &model, const QString &line) {
    const auto n = sessionNumber(line);
    if (n && model.onSessionid)
        model.onSessionid(*n);
}

// The label is removed before the text reaches the owner: "error:busy" is reported as "busy".
void AIStreamingClient::applyErrorLine(AIStreamModel &model, const QString &line) {
    QString rest = line;
    rest.remove(QStringLiteral("error:"));
    if (model.onError)
        model.onError(rest);
}

// Clears both stored parts of the login: the token is removed and the saved user is overwritten
// with an empty optional. Callers queue it on the main queue.
void AIStreamingClient::logoutForOtherDevice() {
    UserDefaults::standard().remove(QStringLiteral("login_token"));
    Defaults::saveTyped(UserBaseModel::key(), std::optional<UserBaseModel>());
}
