#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;

// A cloud speech service on 127.0.0.1 that completes a correct RFC 6455 upgrade, speaks the
// service's protocol well enough for a recognizer to take its results, and then misbehaves in
// one chosen way. It serves any number of connections (a meeting opens two; a client that
// reconnects opens more), each read frame by frame so that its results carry the request id
// of the client's turn. Everything it writes is bounded: it writes only while the socket has
// taken what it wrote before, and every endless misbehaviour stops by itself after kMaxBurstMs.
class HostileSpeechService : public QObject {
    Q_OBJECT
public:
    enum class Misbehaviour {
        hugeResults,              // final results of about 2 MB of text, one after another
        hypothesisFlood,          // small hypotheses, as fast as the socket takes them
        pingFloodWhileNotReading, // pings without end, nothing the client sends is read
        acceptAndNeverRead,       // nothing the client sends is read
        endlessContinuation,      // a text message begun, then empty continuation frames for ever
        oneMessageThenClose,      // on this and every later connection: one valid message, close 1000
        close1007,                // the connection is closed with 1007
        close1009,                // the connection is closed with 1009
        handshakeNeverAnswered,   // later upgrades are never answered (the open ones end with 1000)
        upgradeRefused,           // later upgrades are refused with 503 (the open ones end with 1000)
    };
    static QString name(Misbehaviour m);
    static QList<Misbehaviour> all();

    // ---- what the page tests expect of each misbehaviour ----
    // A row per misbehaviour, in the column "misbehaviour"; without the peer the link must
    // find stalled (about 15 to 30 s each) unless withStalls.
    static void addRows(bool withStalls = true);
    // The service keeps sending results and the session may go on: the test ends it.
    static bool sessionSurvives(Misbehaviour m);
    // The first connection already meets the fault (nothing is recognised before it).
    static bool breaksFromTheStart(Misbehaviour m);
    // How long the session may take to end once the service misbehaves: the recognizer's own
    // waits (a handshake 10 s, reconnections 7.5 s in all, a stalled peer about 30 s) and room
    // for a busy machine.
    static int endsWithinMs(Misbehaviour m);
    // What the user is told when the session ends.
    static QString message(Misbehaviour m);
    // The longest line of a captured log, in characters.
    static qsizetype longestLine(const QByteArray &log);

    static constexpr int kMaxBurstMs = 60000;
    static constexpr qsizetype kHugeTextChars = 2 * 1000 * 1000;

    explicit HostileSpeechService(QObject *parent = nullptr);
    ~HostileSpeechService() override;

    quint16 port() const { return m_server.serverPort(); }
    // Points VELQO_SPEECH_STT_BASE (ws://) at this service.
    void useForSpeech() const;

    // Upgrades asked for, and connections whose client has opened its first turn (its request
    // id known) and that are still there.
    int connectionCount() const { return m_connectionCount; }
    int readyConnections() const;
    // A final result on every ready connection: the text, with the translation for a
    // translating client.
    void sendFinal(const QString &text, const QString &translation);
    // From now on, on the open connections and the ones that follow.
    void misbehave(Misbehaviour m);

    // Bytes the client sent that were read, and results written.
    qint64 bytesRead() const { return m_bytesRead; }
    int resultsWritten() const { return m_resultsWritten; }

private:
    struct Peer;

    void onConnection();
    void onReadyRead(Peer &peer);
    void upgrade(Peer &peer);
    void parseFrames(Peer &peer);
    void startMisbehaving(Peer &peer);
    void burst();
    void writeMessage(Peer &peer, const QString &path, const QByteArray &json);
    void writeResult(Peer &peer, const QString &text, const QString &translation, bool isFinal);
    static bool hasRoom(const Peer &peer, qint64 bytes);

    QTcpServer m_server;
    std::vector<std::unique_ptr<Peer>> m_peers;
    std::optional<Misbehaviour> m_misbehaviour;
    QTimer m_burstTimer;
    QElapsedTimer m_burstFor;
    int m_connectionCount = 0;
    qint64 m_bytesRead = 0;
    int m_resultsWritten = 0;
};

Q_DECLARE_METATYPE(HostileSpeechService::Misbehaviour)
