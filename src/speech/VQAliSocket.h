#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebSocket>

#include <functional>
#include <optional>

#include "core/LanguageListModel.h"
#include "speech/VQSocketCallBackStyle.h"

// The event side of a real-time transcription client (Alibaba Cloud NLS, "SpeechTranscriber"):
// it sends the start and stop instructions and turns the service's messages into results.
// Nothing creates or opens its socket; whoever does hands it over with setSocket().
class VQAliSocket : public QObject {
    Q_OBJECT
public:
    explicit VQAliSocket(QObject *parent = nullptr);

    // Becomes the receiver of the socket's events.
    void setSocket(QWebSocket *socket);
    QWebSocket *socket() const { return m_socket; }

    std::optional<QString> token;
    // The source language; its originalKey is the application key of every instruction.
    std::optional<LanguageListModel> from;
    std::function<void(bool)> socketisConnectedRelay;
    // A recognised text with 0 for an intermediate result or 1 for the end of a sentence.
    std::function<void(const QString &, int)> translateResultSubject;
    // Starts the microphone recorder once the service is ready for audio.
    std::function<void()> startRecorder;

    // Sends StartTranscription or StopTranscription; nothing while `from` is absent.
    void send(VQSocketCallBackStyle instruction);
    // One text frame from the service.
    void handleText(const QString &text);

private:
    QPointer<QWebSocket> m_socket;
};
