#pragma once

#include <memory>

#include "ai/InterviewStreamParser.h"
#include "ai/StreamModel.h"
#include "ai/StreamTransfer.h"

// Posts one interview question to "/api/ai/stream" of the AI streaming endpoint and collects the
// answer line by line. Its callbacks run on the stream thread, not the main thread.
class StreamingClient : public StreamTransfer {
    Q_OBJECT
public:
    static constexpr const char *kPath = "/api/ai/stream";

    static std::shared_ptr<StreamingClient> create(std::shared_ptr<StreamModel> model);

    // Main thread. Without a usable endpoint the answer ends at once, empty, with its failure.
    void start();

    // What the model's failure() says when no answer came.
    static inline const QString kNoAddress = QStringLiteral("AI 服务地址未设置");
    static inline const QString kUnreachable = QStringLiteral("无法连接 AI 服务");
    static QString serviceError(int httpStatus) { return QStringLiteral("AI 服务出错（HTTP %1）").arg(httpStatus); }
    // Stops taking pieces and aborts; didComplete still runs once. Main thread.
    void cancel();

    static QByteArray requestBody(const StreamModel &model);
    const std::shared_ptr<StreamModel> &model() const { return m_model; }

protected:
    void handleChunk(const QByteArray &chunk) override;
    void finish(const QString &error) override;

private:
    friend class StreamTransfer;
    explicit StreamingClient(std::shared_ptr<StreamModel> model);

    std::shared_ptr<StreamModel> m_model;
    std::weak_ptr<StreamingClient> m_self;
    InterviewStreamParser m_parser;
};
