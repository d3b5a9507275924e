/*
 * Runs the message side of a transcription session. Connecting sends StartTranscription at once,
 * but the recorder starts only when the service answers TranscriptionStarted, so no audio is
 * recorded for a service that isn't ready. Later messages are decoded and their texts passed to
 * translateResultSubject; connection changes go out through relayConnected().
 */
#include "speech/VQAliSocket.h"

#include "platform/log/LogPrint.h"
#include "speech/VQInstructionRequestModel.h"
#include "speech/VQResultCallBackModel.h"

VQAliSocket::VQAliSocket(QObject *parent)
    : VQSocketDelegate(parent) {}

void VQAliSocket::didConnect() {
    logPrint(QStringLiteral("阿里云连接成功-"));
    // Sent before the connection is announced, so the instruction precedes anything listeners do
    // in response. Without a source language nothing is sent, yet the connection is still
    // reported.
    send(VQSocketCallBackStyle::StartTranscription);
    relayConnected(true);
}

void VQAliSocket::didDisconnect() {
    logPrint(QStringLiteral("断开成功--"));
    relayConnected(false);
}

void VQAliSocket::didReceiveBinary(const QByteArray &) {
    logPrint(QStringLiteral("binary--"));
}

void VQAliSocket::didReceivePong() {
    logPrint(QStringLiteral("pong--"));
}

void VQAliSocket::didFail(const QString &description) {
    // A failure is reported with the same false as a disconnection; the description only goes to
    // the log.
    relayConnected(false);
    logPrint(QStringLiteral("error--") + description);
}

void VQAliSocket::send(VQSocketCallBackStyle instruction) {
    if (!from || !socket())
        return;
    // The enum also names the service's own messages; only these two values are instructions a
    // client sends.
    if (instruction != VQSocketCallBackStyle::StartTranscription &&
        instruction != VQSocketCallBackStyle::StopTranscription)
        return;
    const QByteArray frame = VQInstructionRequestModel::make(from->originalKey, instruction).toFrame();
    // The call returns the number of bytes sent. Zero is neither logged nor retried.
    if (socket()->sendTextMessage(QString::fromUtf8(frame)) > 0)
        logPrint(QStringLiteral("发送%1指令成功").arg(messageName(instruction)));
}

void VQAliSocket::didReceiveText(const QString &text) {
    const std::optional<VQResultCallBackModel> message = VQResultCallBackModel::decode(text.toUtf8());
    // Messages that can't be decoded or have no header are dropped silently, as are those with an
    // unknown name below.
    if (!message || !message->header)
        return;
    const std::optional<VQSocketCallBackStyle> name = socketCallBackStyle(message->header->name);
    if (!name)
        return;
    // A missing payload and a payload without a result both end up as an absent value.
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
        // Nothing is delivered while the source language is absent, though its value isn't used
        // here. A result that is present but empty is passed on.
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
