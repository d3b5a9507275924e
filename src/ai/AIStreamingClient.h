#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "ai/AIChatStreamParser.h"
#include "ai/AIStreamModel.h"
#include "ai/StreamTransfer.h"

// Posts one chat question to "/api/Ai/StreamChat" on the backend and reads the answer as it
// streams in. Every callback of the turn, the sign-out and the alert run on the main thread in
// stream order. An HTTP error reply is never taken for answer text: it ends the turn with what
// had arrived, unless it is the service's error object.
class AIStreamingClient : public StreamTransfer {
    Q_OBJECT
public:
    static constexpr const char *kPath = "/api/Ai/StreamChat";
    static inline const QString kOtherDeviceMessage = QStringLiteral("该账号已在其他设备登录!");

    static std::shared_ptr<AIStreamingClient> create(std::shared_ptr<AIStreamModel> model);

    // Sends the question (main thread). Without a usable address the turn ends at once, empty.
    void start();
    // Stops the answer where it is: later pieces are dropped, the turn completes with what came.
    void stop() { cancelTransfer(); }

    // The request body: {"userMessage", "session_id"}.
    static QByteArray requestBody(const AIStreamModel &model);
    // The conversation number of a "session_id:" line; absent when it holds none.
    static std::optional<qint64> sessionNumber(const QString &line);

    static void applySessionLine(AIStreamModel &model, const QString &line);
    static void applyErrorLine(AIStreamModel &model, const QString &line);
    static void logoutForOtherDevice();

protected:
    void handleChunk(const QByteArray &chunk) override;
    void finish(const QString &error) override;

private:
    friend class StreamTransfer;
    explicit AIStreamingClient(std::shared_ptr<AIStreamModel> model);
    void deliver(const QList<AIChatStreamParser::Event> &events);
    void handleErrorObject(const StreamErrorResponse &error);
    bool isHttpError() const { return httpStatus() >= 400; }

    std::shared_ptr<AIStreamModel> m_model;
    std::weak_ptr<AIStreamingClient> m_self;
    AIChatStreamParser m_parser;
    AIChatStreamParser m_errorParser; // bodies of error replies
};
