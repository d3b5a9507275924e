#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "core/LanguageListModel.h"
#include "speech/VQSocketCallBackStyle.h"
#include "speech/VQSocketDelegate.h"

// The event side of a real-time transcription client (Alibaba Cloud NLS, "SpeechTranscriber"):
// it sends the start and stop instructions and turns the service's messages into results.
// Nothing creates or opens its socket; whoever does hands it over with setSocket().
class VQAliSocket : public VQSocketDelegate {
    Q_OBJECT
public:
    explicit VQAliSocket(QObject *parent = nullptr);

    std::optional<QString> token;
    // The source language; its originalKey is the application key of every instruction.
    std::optional<LanguageListModel> from;
    // A recognised text with 0 for an intermediate result or 1 for the end of a sentence.
    std::function<void(const QString &, int)> translateResultSubject;
    // Starts the microphone recorder once the service is ready for audio.
    std::function<void()> startRecorder;

    // Sends StartTranscription or StopTranscription; nothing while `from` is absent.
    void send(VQSocketCallBackStyle instruction);

protected:
    void didConnect() override;
    void didDisconnect() override;
    void didReceiveText(const QString &text) override;
    void didReceiveBinary(const QByteArray &data) override;
    void didFail(const QString &description) override;
    void didReceivePong() override;
};
