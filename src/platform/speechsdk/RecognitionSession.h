#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "platform/speechsdk/CancellationDetails.h"
#include "platform/speechsdk/EventSignal.h"
#include "platform/speechsdk/RecognitionResult.h"

class DelayTimer;
class PushAudioInputStream;
class QJsonObject;
class QSocketNotifier;
class SpeechMessage;
class WebSocketLink;

// One recognizer's conversation with the service, living on the speech thread: it opens the
// WebSocket, sends the opening messages of each turn, sends each pushed chunk as soon as it is
// written (no batching, no timer), turns the service's messages into events, reconnects when the
// service ends a connection and cancels on errors it cannot recover from. While a turn is open
// and nothing from the service waits to be read, a pushed chunk is sent on the pushing thread
// itself; otherwise it waits in the stream and the speech thread sends it once it has read what
// the service said.
class RecognitionSession : public QObject {
    Q_OBJECT
public:
    enum class Mode { Speech, Translation };
    struct Settings {
        Mode mode = Mode::Speech;
        QString region;
        QString language;
        QStringList targets;
    };
    struct Events {
        EventSignal<RecognitionResult> recognizing;
        EventSignal<RecognitionResult> recognized;
        EventSignal<CancellationDetails> canceled;
        // The service ended the turn that followed the end of the audio, so it has read every
        // byte; the argument is the connection id.
        EventSignal<QString> sessionStopped;
    };

    // Reconnection attempts that may fail in a row before the session is cancelled: a failed
    // handshake, or a connection the service ended before it had stayed open kHealthyMs. The
    // n-th failure in a row waits kFirstBackOffMs × 2^(n-1) (0.5, 1, 2, 4 s) before the next
    // attempt; a connection that stayed open kHealthyMs starts the count again, and once it
    // ends the next connection is made at once.
    static constexpr int kMaxFailedReconnects = 4;
    static constexpr int kFirstBackOffMs = 500;
    static constexpr int kHealthyMs = 30000;
    // How long a stopping session waits for the service to end the turn.
    static constexpr int kEndGraceMs = 3000;
    // How long a handshake may take before it counts as failed.
    static constexpr int kConnectTimeoutMs = 10000;

    // The session's clock: a new one-shot timer on the calling thread.
    using TimerFactory = std::function<std::unique_ptr<DelayTimer>()>;

    RecognitionSession(const Settings &settings, const Events &events,
                       std::shared_ptr<PushAudioInputStream> stream, const QString &token);
    ~RecognitionSession() override;

    // Before the first requestStart(), any thread: the session's waits (end of the turn,
    // reconnect, handshake, the healthy period, made in that order at the first start) and
    // those of each connection it makes run on timers from make. Tests drive them.
    void setTimerFactory(TimerFactory make);
    // The wait before the reconnection that follows the n-th failure in a row (n ≥ 1).
    static int backOffMs(int failures);

    // Any thread. The token is read at each connection's handshake.
    void setAuthorizationToken(const QString &token);
    QString authorizationToken() const;
    QString connectionId() const { return m_connectionId; }

    // Any thread; the work is queued to the session's thread.
    void requestStart();
    void requestStop();

private:
    enum class State { Idle, Connecting, Open, Ending };

    void start();
    void stop();
    void connectSocket();
    void onConnected();
    void onConnectFailed(int httpStatus, const QString &errorText);
    void onClosed();
    void onTextMessage(const QByteArray &utf8);
    // The stream's direct reader, on the pushing thread: sends chunk now when it may.
    bool sendPushed(const QByteArray &chunk);
    void setDirectSending(bool on);
    // A new request id, then (speech.config on a new connection,) speech.context and the WAV header.
    void beginTurn(bool newConnection);
    // Sends what waits in the stream; ends the stream once it is closed and empty.
    void pumpAudio();
    void flushAudio();
    void endStream();
    // Under m_sendMutex.
    void sendText(const QString &path, const QString &contentType, const QByteArray &body);
    bool sendAudio(const QByteArray &payload, const QString &contentType = QString());
    // After a connection ended or failed (why, for the log and the cancellation): reconnects
    // after the back-off, or cancels once too many attempts failed in a row.
    void reconnectOrGiveUp(bool failed, const QString &why);
    void cancel(CancellationErrorCode code, const QString &details);
    void finish();
    void dropSocket();

    void handle(const SpeechMessage &message);
    void deliverPhrase(const QJsonObject &phrase, const QJsonObject &translationOwner, bool translated);
    void deliverHypothesis(const QJsonObject &hypothesis, const QJsonObject &translationOwner,
                           bool translated);
    static void readTranslations(const QJsonObject &owner, RecognitionResult &result);

    QByteArray speechContext() const;
    QString query() const;

    const Settings m_settings;
    Events m_events;
    const std::shared_ptr<PushAudioInputStream> m_stream;
    const QString m_connectionId;
    mutable QMutex m_tokenMutex;
    QString m_token;

    State m_state = State::Idle;
    // Held while anything is sent, so that the turn's opening messages, the audio the speech
    // thread takes from the stream and chunks sent on the pushing thread go out in order.
    QMutex m_sendMutex;
    WebSocketLink *m_link = nullptr; // under m_sendMutex when another thread reads it
    bool m_directSending = false;    // under m_sendMutex: a turn is open for chunks as pushed
    QString m_requestId;             // under m_sendMutex
    QByteArray m_audioHeaderStart;   // under m_sendMutex: the turn's audio headers up to the time
    bool m_everOpened = false;
    bool m_healthy = false; // the current connection stayed open kHealthyMs
    int m_failedConnects = 0;
    QSocketNotifier *m_audioWake = nullptr; // the stream's wake-up, while a session runs
    QTimer m_sendTimer; // zero-time: sends written audio once the loop has read the socket
    QMutex m_timerFactoryMutex;
    TimerFactory m_makeTimer; // under m_timerFactoryMutex
    // Made on the speech thread at the first start.
    std::unique_ptr<DelayTimer> m_endTimer;
    std::unique_ptr<DelayTimer> m_reconnectTimer;
    std::unique_ptr<DelayTimer> m_connectTimer;
    std::unique_ptr<DelayTimer> m_healthyTimer;
};
