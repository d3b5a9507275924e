/*
 * Accepts WebSocket clients, answers their upgrade, reads their frames to learn the request id of
 * the turn, and writes results under that id. misbehave() stores the fault and applies it to
 * connections that already have an id; later ones meet it during the upgrade or when their first
 * turn arrives. Closing faults are carried out at once in startMisbehaving(), while the endless
 * ones are fed by a timer the connections share. Nothing is locked, so calls belong on the thread
 * whose event loop runs the sockets.
 */
#include "support/HostileSpeechService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <sys/socket.h>

#include "speech/EngineFailureText.h"
#include "support/RawWebSocketServer.h"

namespace {
// What the kernel may hold of a connection's unread input: small, so that a service that stops
// reading soon pushes back on the client.
constexpr int kReceiveBufferBytes = 16 * 1024;
// How much of its own output the service lets wait in its socket before it writes more.
constexpr qint64 kFloodRoomBytes = 256 * 1024;
constexpr int kHugeResultEveryMs = 500;
constexpr int kHypothesesPerBurst = 150; // every 5 ms

// Frames written in blocks: a flood costs the test little.
QByteArray repeated(const QByteArray &frame, int times) {
    QByteArray block;
    block.reserve(frame.size() * times);
    for (int i = 0; i < times; ++i)
        block += frame;
    return block;
}

// Finds a header by name without regard to case. Splitting at the line feed leaves a carriage
// return on each line, which trimmed() removes: "X-RequestId:abc\r" gives "abc". An absent header
// gives an empty array.
QByteArray messageHeader(const QByteArray &headers, const QByteArray &name) {
    for (const QByteArray &line : headers.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}
} // namespace

// State of one connection. Peers are held by pointer and stay in m_peers until the service is
// destroyed, because the readyRead handler keeps a plain pointer to its peer, which must survive
// growth of the vector. The socket may go earlier; the QPointer then turns null, hence the checks
// before its use.
struct HostileSpeechService::Peer {
    QPointer<QTcpSocket> socket;
    QByteArray in;
    bool upgraded = false;
    bool translating = false;
    bool reading = true;
    bool misbehaving = false;
    bool continuationBegun = false;
    QString requestId;
    QElapsedTimer sinceHuge;
};

QString HostileSpeechService::name(Misbehaviour m) {
    switch (m) {
    case Misbehaviour::hugeResults:
        return QStringLiteral("results of 2 MB");
    case Misbehaviour::hypothesisFlood:
        return QStringLiteral("flood of hypotheses");
    case Misbehaviour::pingFloodWhileNotReading:
        return QStringLiteral("pings, not reading");
    case Misbehaviour::acceptAndNeverRead:
        return QStringLiteral("never reads");
    case Misbehaviour::endlessContinuation:
        return QStringLiteral("endless continuation");
    case Misbehaviour::oneMessageThenClose:
        return QStringLiteral("one message then 1000");
    case Misbehaviour::close1007:
        return QStringLiteral("close 1007");
    case Misbehaviour::close1009:
        return QStringLiteral("close 1009");
    case Misbehaviour::handshakeNeverAnswered:
        return QStringLiteral("handshake never answered");
    case Misbehaviour::upgradeRefused:
        return QStringLiteral("upgrade refused");
    }
    return {};
}

// The test rows come from this list, so a misbehaviour added to the enum is tested only once it is
// also added here.
QList<HostileSpeechService::Misbehaviour> HostileSpeechService::all() {
    return {Misbehaviour::hugeResults,
            Misbehaviour::hypothesisFlood,
            Misbehaviour::pingFloodWhileNotReading,
            Misbehaviour::acceptAndNeverRead,
            Misbehaviour::endlessContinuation,
            Misbehaviour::oneMessageThenClose,
            Misbehaviour::close1007,
            Misbehaviour::close1009,
            Misbehaviour::handshakeNeverAnswered,
            Misbehaviour::upgradeRefused};
}

void HostileSpeechService::addRows(bool withStalls) {
    QTest::addColumn<Misbehaviour>("misbehaviour");
    for (const Misbehaviour m : all()) {
        const bool stall = m == Misbehaviour::pingFloodWhileNotReading ||
                           m == Misbehaviour::acceptAndNeverRead || m == Misbehaviour::endlessContinuation;
        if (withStalls || !stall)
            QTest::newRow(qPrintable(name(m))) << m;
    }
}

bool HostileSpeechService::sessionSurvives(Misbehaviour m) {
    return m == Misbehaviour::hugeResults || m == Misbehaviour::hypothesisFlood;
}

// upgradeRefused is not among these: its session first runs normally, then loses its connection
// and is refused when it connects again.
bool HostileSpeechService::breaksFromTheStart(Misbehaviour m) {
    return m == Misbehaviour::handshakeNeverAnswered;
}

// The default is for the stalls, where the client first has to notice that its peer is stuck. The
// two floods get it as well, though HostileSessionRun does not wait for their end.
int HostileSpeechService::endsWithinMs(Misbehaviour m) {
    switch (m) {
    case Misbehaviour::close1007:
    case Misbehaviour::close1009:
        return 10000;
    case Misbehaviour::handshakeNeverAnswered:
    case Misbehaviour::upgradeRefused:
    case Misbehaviour::oneMessageThenClose:
        return 25000;
    default:
        return 90000;
    }
}

QString HostileSpeechService::message(Misbehaviour m) {
    return m == Misbehaviour::close1007 ? EngineFailureText::kServiceErrorText
                                        : EngineFailureText::kConnectionLostText;
}

// Lengths are counted after decoding, so a Chinese character of three UTF-8 bytes counts as one.
qsizetype HostileSpeechService::longestLine(const QByteArray &log) {
    qsizetype longest = 0;
    for (const QByteArray &line : log.split('\n'))
        longest = std::max(longest, QString::fromUtf8(line).size());
    return longest;
}

HostileSpeechService::HostileSpeechService(QObject *parent)
    : QObject(parent) {
    // Port 0 lets the system pick a free port, which port() reports afterwards. The socket
    // descriptor used below exists only once listen() has succeeded.
    m_server.listen(QHostAddress::LocalHost, 0);
    // Accepted sockets take the listening socket's receive buffer.
    const int bytes = kReceiveBufferBytes;
    ::setsockopt(int(m_server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &HostileSpeechService::onConnection);
    m_burstTimer.setInterval(5);
    connect(&m_burstTimer, &QTimer::timeout, this, &HostileSpeechService::burst);
}

// abort() drops the connection at once together with any output still queued; a normal disconnect
// would first try to write out what a flood left behind.
HostileSpeechService::~HostileSpeechService() {
    for (const auto &peer : m_peers) {
        if (peer->socket)
            peer->socket->abort();
    }
}

// Has to run before the client looks the address up.
void HostileSpeechService::useForSpeech() const {
    qputenv("VELQO_SPEECH_STT_BASE", QByteArray("ws://127.0.0.1:") + QByteArray::number(port()));
}

int HostileSpeechService::readyConnections() const {
    return int(std::count_if(m_peers.cbegin(), m_peers.cend(), [](const auto &p) {
        return p->socket && p->socket->state() == QAbstractSocket::ConnectedState && !p->requestId.isEmpty();
    }));
}

void HostileSpeechService::onConnection() {
    // Takes all connections that are waiting, so one signal may serve several of them.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++m_connectionCount;
        auto peer = std::make_unique<Peer>();
        peer->socket = socket;
        Peer *p = peer.get();
        m_peers.push_back(std::move(peer));
        connect(socket, &QTcpSocket::readyRead, this, [this, p] { onReadyRead(*p); });
        // Input that arrived before the handler was connected raises no new signal by itself, so
        // it is read here.
        if (socket->bytesAvailable() > 0)
            onReadyRead(*p);
    }
}

// Collects input until it holds a whole upgrade request, then hands what follows to parseFrames().
// Once reading is off, input stays in the socket, and bytesRead() stops growing.
void HostileSpeechService::onReadyRead(Peer &peer) {
    if (!peer.reading || !peer.socket)
        return;
    const QByteArray bytes = peer.socket->readAll();
    m_bytesRead += bytes.size();
    peer.in += bytes;
    if (!peer.upgraded) {
        const qsizetype end = peer.in.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray request = peer.in.left(end + 4);
        // Only the request is removed. Bytes behind its blank line are already frames and stay in
        // the buffer for parseFrames().
        peer.in.remove(0, end + 4);
        // The socket stays open and silent, so the client gets neither an answer nor an error and
        // has to run into its own time limit.
        if (m_misbehaviour == Misbehaviour::handshakeNeverAnswered) {
            peer.reading = false;
            return;
        }
        if (m_misbehaviour == Misbehaviour::upgradeRefused) {
            peer.socket->write(
                "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            peer.socket->disconnectFromHost();
            peer.reading = false;
            return;
        }
        // The target language in the request line tells a translating client from a plain one;
        // writeResult() picks the message format by it.
        peer.translating = request.left(request.indexOf("\r\n")).contains("to=");
        peer.socket->write(RawWebSocketServer::switchingProtocols(request));
        peer.upgraded = true;
    }
    parseFrames(peer);
}

// Takes complete frames off the front of the buffer and leaves a partial one for the next read. A
// payload of 300 bytes, for example, has 126 in the length field and 300 in the two bytes after
// it; with the mask at offset 4, the frame is complete at 4 + 4 + 300 = 308 bytes. The four mask
// bytes are counted for each frame, as clients must mask what they send.
void HostileSpeechService::parseFrames(Peer &peer) {
    while (peer.in.size() >= 2 && peer.socket) {
        const auto *b = reinterpret_cast<const uchar *>(peer.in.constData());
        const int opcode = b[0] & 0x0F;
        quint64 length = b[1] & 0x7F;
        qsizetype at = 2;
        if (length == 126) {
            if (peer.in.size() < 4)
                return;
            length = qFromBigEndian<quint16>(b + 2);
            at = 4;
        } else if (length == 127) {
            if (peer.in.size() < 10)
                return;
            length = qFromBigEndian<quint64>(b + 2);
            at = 10;
        }
        if (quint64(peer.in.size()) < at + 4 + length)
            return;
        const QByteArray mask = peer.in.mid(at, 4);
        QByteArray payload = peer.in.mid(at + 4, qsizetype(length));
        // Opcode, mask and payload are copied out by now, since b points into this buffer and must
        // not be used after the removal.
        peer.in.remove(0, at + 4 + qsizetype(length));
        // Skipped before unmasking, because the content is not needed.
        if (opcode == RawWebSocketServer::Binary || opcode == RawWebSocketServer::Continuation)
            continue; // audio
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = char(payload[i] ^ mask[i % 4]);
        // Answers with the client's own status code, the first two bytes of the payload, or with
        // an empty payload if it sent none.
        if (opcode == RawWebSocketServer::Close) {
            peer.socket->write(RawWebSocketServer::frame(RawWebSocketServer::Close, payload.left(2)));
            peer.socket->disconnectFromHost();
            return;
        }
        if (opcode == RawWebSocketServer::Ping) {
            peer.socket->write(RawWebSocketServer::frame(RawWebSocketServer::Pong, payload));
            continue;
        }
        if (opcode != RawWebSocketServer::Text)
            continue;
        const QByteArray headers = payload.left(payload.indexOf("\r\n\r\n"));
        const QString id = QString::fromLatin1(messageHeader(headers, "X-RequestId"));
        // True once per connection. Later turns replace the id, so that results follow the current
        // turn, but do not set the fault off again.
        const bool firstTurn = peer.requestId.isEmpty() && !id.isEmpty();
        if (!id.isEmpty())
            peer.requestId = id;
        if (firstTurn && m_misbehaviour)
            startMisbehaving(peer);
    }
}

// A message is a block of headers, a blank line and the JSON body, all in one text frame. The id
// is the one the client sent last, so a peer without one should not get here.
void HostileSpeechService::writeMessage(Peer &peer, const QString &path, const QByteArray &json) {
    if (!peer.socket)
        return;
    const QByteArray text = "X-RequestId:" + peer.requestId.toLatin1() + "\r\nPath:" + path.toLatin1() +
                            "\r\nContent-Type: application/json; charset=utf-8\r\n\r\n" + json;
    peer.socket->write(RawWebSocketServer::frame(RawWebSocketServer::Text, text));
}

// The format depends on the client: a translating one gets "Text" plus a list of translations, a
// plain one gets "DisplayText" for a final result and "Text" for a hypothesis. Only final results
// carry a recognition status. The count goes up once per connection written to, so one sendFinal()
// to two connections adds 2.
void HostileSpeechService::writeResult(Peer &peer, const QString &text, const QString &translation,
                                       bool isFinal) {
    QJsonObject o{{"Offset", 1000000}, {"Duration", 5000000}};
    QString path;
    if (peer.translating) {
        path = isFinal ? QStringLiteral("translation.phrase") : QStringLiteral("translation.hypothesis");
        o.insert("Text", text);
        o.insert("Translation",
                 QJsonObject{{"TranslationStatus", "Success"},
                             {"Translations",
                              QJsonArray{QJsonObject{{"Language", "zh-Hans"}, {"Text", translation}}}}});
    } else if (isFinal) {
        path = QStringLiteral("speech.phrase");
        o.insert("DisplayText", text);
    } else {
        path = QStringLiteral("speech.hypothesis");
        o.insert("Text", text);
    }
    if (isFinal)
        o.insert("RecognitionStatus", "Success");
    writeMessage(peer, path, QJsonDocument(o).toJson(QJsonDocument::Compact));
    ++m_resultsWritten;
}

// Connections without a request id are passed over, as a result could not name the turn it belongs
// to.
void HostileSpeechService::sendFinal(const QString &text, const QString &translation) {
    for (const auto &peer : m_peers) {
        if (peer->socket && !peer->requestId.isEmpty())
            writeResult(*peer, text, translation, true);
    }
}

// Peers that have no request id yet are left alone here; parseFrames() starts the fault when their
// first turn arrives.
void HostileSpeechService::misbehave(Misbehaviour m) {
    m_misbehaviour = m;
    // The time limit runs from this call and is shared: a client that reconnects 50 s later gets
    // only the remaining 10 s of a flood.
    m_burstFor.start();
    for (const auto &peer : m_peers) {
        if (peer->socket && peer->socket->state() == QAbstractSocket::ConnectedState &&
            !peer->requestId.isEmpty())
            startMisbehaving(*peer);
    }
}

// Needs m_misbehaviour to be set and the peer's socket to exist. Faults that end the connection
// return from the switch; the others go on to the timer.
void HostileSpeechService::startMisbehaving(Peer &peer) {
    peer.misbehaving = true;
    switch (*m_misbehaviour) {
    case Misbehaviour::pingFloodWhileNotReading:
    case Misbehaviour::acceptAndNeverRead:
        peer.reading = false;
        // With a one-byte buffer Qt stops taking the socket's input; the kernel holds the rest.
        peer.socket->setReadBufferSize(1);
        break;
    case Misbehaviour::oneMessageThenClose:
        writeMessage(peer, QStringLiteral("turn.start"), R"({"context":{"serviceTag":"hostile"}})");
        peer.socket->write(
            RawWebSocketServer::frame(RawWebSocketServer::Close, RawWebSocketServer::closePayload(1000)));
        // disconnectFromHost() waits until queued data is written, so the message and the close
        // frame still go out before the connection ends.
        peer.socket->disconnectFromHost();
        return;
    case Misbehaviour::close1007:
    case Misbehaviour::close1009:
        peer.socket->write(RawWebSocketServer::frame(
            RawWebSocketServer::Close,
            RawWebSocketServer::closePayload(*m_misbehaviour == Misbehaviour::close1007 ? 1007 : 1009)));
        peer.socket->disconnectFromHost();
        return;
    case Misbehaviour::handshakeNeverAnswered:
    case Misbehaviour::upgradeRefused:
        // The service ends the connection as it does now and then: the next one meets the fault.
        peer.socket->write(
            RawWebSocketServer::frame(RawWebSocketServer::Close, RawWebSocketServer::closePayload(1000)));
        peer.socket->disconnectFromHost();
        return;
    default:
        break;
    }
    // The first burst does not wait for the timer. It serves every misbehaving peer, not just the
    // one that was added.
    if (!m_burstTimer.isActive())
        m_burstTimer.start();
    burst();
}

// Counts what is still queued in the socket, so a client that reads slowly slows the flood down
// instead of filling the test's memory. A closed or vanished socket has no room, which also ends
// the write loops.
bool HostileSpeechService::hasRoom(const Peer &peer, qint64 bytes) {
    return peer.socket && peer.socket->state() == QAbstractSocket::ConnectedState &&
           peer.socket->bytesToWrite() + bytes <= kFloodRoomBytes;
}

void HostileSpeechService::burst() {
    // After the limit the writing stops but connections stay open, so a session that should end
    // has to do so by itself.
    if (!m_misbehaviour || m_burstFor.elapsed() > kMaxBurstMs) {
        m_burstTimer.stop();
        return;
    }
    for (const auto &p : m_peers) {
        Peer &peer = *p;
        if (!peer.misbehaving || !peer.socket)
            continue;
        switch (*m_misbehaviour) {
        case Misbehaviour::hugeResults:
            // A new result waits until the last one has left the queue and 500 ms have passed
            // since it was begun. The timer is invalid before the first one, which therefore goes
            // out at once.
            if (peer.socket->bytesToWrite() == 0 &&
                (!peer.sinceHuge.isValid() || peer.sinceHuge.elapsed() >= kHugeResultEveryMs)) {
                peer.sinceHuge.start();
                // "word " has five characters, so it is repeated 400,000 times. A translating
                // client gets this text twice in one message, as text and as translation.
                const QString text = QStringLiteral("word ").repeated(kHugeTextChars / 5);
                writeResult(peer, text, text, true);
            }
            break;
        // The running count in the text makes successive hypotheses differ, so each is a change
        // for the client. The 512 bytes are an allowance for one message.
        case Misbehaviour::hypothesisFlood:
            // About 30,000 a second, as a hostile service was seen to send them.
            for (int i = 0; i < kHypothesesPerBurst && hasRoom(peer, 512); ++i)
                writeResult(peer, QStringLiteral("word %1").arg(m_resultsWritten),
                            QStringLiteral("词 %1").arg(m_resultsWritten), false);
            break;
        case Misbehaviour::pingFloodWhileNotReading: {
            // 125 bytes is the most a ping may carry. With two header bytes a frame takes 127, so
            // a block of 64 is 8,128 bytes and 32 blocks fit into an empty queue.
            static const QByteArray pings =
                repeated(RawWebSocketServer::frame(RawWebSocketServer::Ping, QByteArray(125, 'p')), 64);
            while (hasRoom(peer, pings.size()))
                peer.socket->write(pings);
        } break;
        case Misbehaviour::endlessContinuation:
            // The text frame is sent once, without the final flag: another one inside an
            // unfinished message would break the protocol. The empty frames that follow never
            // finish the message and never make it longer, so a limit on message size alone does
            // not catch them.
            if (!peer.continuationBegun) {
                peer.continuationBegun = true;
                peer.socket->write(RawWebSocketServer::frame(
                    RawWebSocketServer::Text, "X-RequestId:" + peer.requestId.toLatin1() + "\r\n", false));
            }
            {
                static const QByteArray empties =
                    repeated(RawWebSocketServer::frame(RawWebSocketServer::Continuation, {}, false), 1024);
                while (hasRoom(peer, empties.size()))
                    peer.socket->write(empties);
            }
            break;
        default:
            break;
        }
    }
}
