#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrlQuery>
#include <QWebSocketServer>

#include <functional>

class QTcpSocket;
class QWebSocket;

// A stand-in for the cloud speech service on 127.0.0.1. One port serves the recognition
// WebSocket (any path; the handshake is recorded and may be refused with a chosen HTTP status)
// and the synthesis REST call (POST, answered with scripted audio). Every WebSocket message is
// recorded and checked against the service's framing rules; tests answer with scripted
// hypothesis, phrase, translation and turn messages and close connections with chosen codes.
class FakeSpeechService : public QObject {
    Q_OBJECT
public:
    struct Message {
        int connection = -1;
        bool binary = false;
        QByteArray raw;     // the whole message as received (text as UTF-8)
        QByteArray headers; // the header block, every line with its CRLF
        QByteArray body;    // text body or binary payload
        QString path;
        QString requestId;
        QString contentType;
        QString framingError;    // empty when the message obeys the framing rules
        qint64 receivedAtMs = 0; // QDeadlineTimer's monotonic clock

        QJsonObject json() const;
        bool isAudio() const { return binary && path == QLatin1String("audio"); }
    };
    struct Handshake {
        QString path;
        QUrlQuery query;
        QHash<QString, QString> headers; // lower-case names
        int refusedWith = 0;             // HTTP status when refused, 0 when accepted
        QString header(const QString &name) const { return headers.value(name.toLower()); }
    };
    struct SynthesisRequest {
        QString path;
        QHash<QString, QString> headers; // lower-case names
        QByteArray body;
        QString header(const QString &name) const { return headers.value(name.toLower()); }
    };

    explicit FakeSpeechService(QObject *parent = nullptr);
    ~FakeSpeechService() override;

    quint16 port() const;
    // Points VELQO_SPEECH_STT_BASE (ws://) and VELQO_SPEECH_TTS_BASE (http://) at this server.
    void useForSpeech() const;

    // The next count handshakes are refused with status (count < 0: all until cleared).
    void refuseHandshakes(int status, int count = -1);
    void acceptHandshakes() { m_refuseCount = 0; }

    // --- what arrived ---
    QList<Message> messages() const { return m_messages; }
    QList<Message> messagesOn(int connection) const;
    QList<Handshake> handshakes() const { return m_handshakes; }
    int connectionCount() const { return m_connections.size(); }
    bool isOpen(int connection) const;
    // Whatever was sent on connection has left for the client (it waits in the client's socket
    // until the client reads it).
    bool allSent(int connection) const;
    void clearMessages() { m_messages.clear(); }
    // Request id of the last text message on connection ("" when none yet).
    QString currentRequestId(int connection) const;
    // Called for every message as it arrives (after it is recorded).
    void setOnMessage(std::function<void(const Message &)> handler) { m_onMessage = std::move(handler); }
    // When on, the end-of-audio message of a turn is answered with turn.end.
    void setAnswerEndOfAudio(bool on) { m_answerEndOfAudio = on; }

    // --- scripted answers; requestId "" = currentRequestId(connection) ---
    void send(int connection, const QString &path, const QByteArray &body,
              const QString &requestId = QString());
    void sendJson(int connection, const QString &path, const QJsonObject &body,
                  const QString &requestId = QString());
    void sendTurnStart(int connection);
    void sendTurnEnd(int connection, const QString &requestId = QString());
    void sendHypothesis(int connection, const QString &text);
    void sendPhrase(int connection, const QString &status, const QString &displayText = QString());
    void sendTranslationHypothesis(int connection, const QString &text,
                                   const QMap<QString, QString> &translations);
    void sendTranslationPhrase(int connection, const QString &text,
                               const QMap<QString, QString> &translations,
                               const QString &translationStatus = QStringLiteral("Success"));
    // code 1000-1015, the codes Qt's WebSocket takes.
    void close(int connection, int code, const QString &reason = QString());

    // --- synthesis ---
    void setSynthesisReply(int status, const QByteArray &body);
    // When on, synthesis requests are recorded but never answered.
    void setSynthesisHangs(bool on) { m_synthHangs = on; }
    QList<SynthesisRequest> synthesisRequests() const { return m_synthesis; }

    static QJsonArray translationList(const QMap<QString, QString> &translations);
    // The loudest sample of the PCM audio among messages (16-bit little-endian mono; a WAV
    // header message is skipped): a tone, or silence.
    static int loudestSample(const QList<Message> &messages);

Q_SIGNALS:
    void messageReceived();
    void handshakeReceived();

private:
    void onNewTcpConnection();
    void onTcpReadyRead(QTcpSocket *socket);
    void onNewWebSocket();
    void record(int connection, bool binary, const QByteArray &raw);
    static void checkText(Message &m);
    static void checkBinary(Message &m);

    QTcpServer m_tcp;
    QWebSocketServer m_ws;
    QList<QPointer<QWebSocket>> m_connections;
    QList<Message> m_messages;
    QList<Handshake> m_handshakes;
    QList<SynthesisRequest> m_synthesis;
    QHash<int, QString> m_requestIds;
    int m_refuseStatus = 0;
    int m_refuseCount = 0;
    int m_synthStatus = 200;
    QByteArray m_synthBody;
    bool m_synthHangs = false;
    bool m_answerEndOfAudio = false;
    std::function<void(const Message &)> m_onMessage;
};
