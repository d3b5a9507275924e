#include "speech/VQAliSocket.h"

#include "core/LogPrint.h"
#include "speech/VQInstructionRequestModel.h"
#include "speech/VQResultCallBackModel.h"

VQAliSocket::VQAliSocket(QObject *parent)
    : QObject(parent) {}

void VQAliSocket::setSocket(QWebSocket *socket) {
    if (m_socket)
        disconnect(m_socket, nullptr, this, nullptr);
    m_socket = socket;
    if (!socket)
        return;
    connect(socket, &QWebSocket::connected, this, [this] {
        logPrint(QStringLiteral("阿里云连接成功-"));
        send(VQSocketCallBackStyle::StartTranscription);
        if (socketisConnectedRelay)
            socketisConnectedRelay(true);
    });
    connect(socket, &QWebSocket::disconnected, this, [this] {
        logPrint(QStringLiteral("断开成功--"));
        if (socketisConnectedRelay)
            socketisConnectedRelay(false);
    });
    connect(socket, &QWebSocket::textMessageReceived, this, &VQAliSocket::handleText);
    connect(socket, &QWebSocket::binaryMessageReceived, this, [] { logPrint(QStringLiteral("binary--")); });
    connect(socket, &QWebSocket::pong, this, [] { logPrint(QStringLiteral("pong--")); });
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this] {
        if (socketisConnectedRelay)
            socketisConnectedRelay(false);
        logPrint(QStringLiteral("error--") + (m_socket ? m_socket->errorString() : QString()));
    });
}

void VQAliSocket::send(VQSocketCallBackStyle instruction) {
    if (!from || !m_socket)
        return;
    if (instruction != VQSocketCallBackStyle::StartTranscription &&
        instruction != VQSocketCallBackStyle::StopTranscription)
        return;
    const QByteArray frame = VQInstructionRequestModel::make(from->originalKey, instruction).toFrame();
    if (m_socket->sendTextMessage(QString::fromUtf8(frame)) > 0)
        logPrint(QStringLiteral("发送%1指令成功").arg(messageName(instruction)));
}

void VQAliSocket::handleText(const QString &text) {
    const std::optional<VQResultCallBackModel> message = VQResultCallBackModel::decode(text.toUtf8());
    if (!message || !message->header)
        return;
    const std::optional<VQSocketCallBackStyle> name = socketCallBackStyle(message->header->name);
    if (!name)
        return;
    const std::optional<QString> result = message->payload ? message->payload->result : std::nullopt;
    switch (*name) {
    case VQSocketCallBackStyle::StartTranscription:
        logPrint(QStringLiteral("开始转写指令--") + text);
        break;
    case VQSocketCallBackStyle::StopTranscription:
        logPrint(QStringLiteral("停止转写指令--") + text);
        break;
    case VQSocketCallBackStyle::TranscriptionStarted:
        logPrint(QStringLiteral("已经准备好了进行识别，可以开始录音并且发送音频数据--") + text);
        if (startRecorder)
            startRecorder();
        break;
    case VQSocketCallBackStyle::TranscriptionResultChanged:
    case VQSocketCallBackStyle::SentenceEnd:
        if (from && result && translateResultSubject)
            translateResultSubject(*result, *name == VQSocketCallBackStyle::SentenceEnd ? 1 : 0);
        break;
    case VQSocketCallBackStyle::TranscriptionCompleted:
        logPrint(QStringLiteral("表示已经停止了语音转写--") + text);
        break;
    case VQSocketCallBackStyle::SentenceBegin:
        break;
    }
}
