#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QUrlQuery>

#include "support/AsrStandIn.h"
#include "speech/KzrFrame.h"
#include "speech/KzrTool.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

class TestKzrTool : public QObject {
    Q_OBJECT

    std::unique_ptr<AsrStandIn> server;
    std::unique_ptr<KzrTool> tool;
    // Reports in order of arrival: true for an open connection, false for one that ended or never
    // came about.
    QList<bool> states;
    QStringList texts;

    void makeTool() {
        // The assignment destroys the tool of before, and the lists are cleared after that, so
        // anything it reported on its way out isn't counted for the new one.
        tool = std::make_unique<KzrTool>();
        states.clear();
        texts.clear();
        tool->socketisConnectedRelay = [this](bool connected) { states.append(connected); };
        tool->translateSubject = [this](const QString &text) { texts.append(text); };
    }

    bool connectToStandIn() {
        tool->connect("k", "zh", "en");
        // The two ends learn of the connection separately, so both are awaited. It asks for
        // exactly one true, so it suits a tool's first connection and not a later one.
        return waitUntil([&] { return states == QList<bool>{true} && server->peers.size() == 1; });
    }

private Q_SLOTS:
    void init() {
        server = std::make_unique<AsrStandIn>();
        qputenv("VELQO_ASR_HOST", server->hostSetting().toUtf8());
        makeTool();
    }

    void cleanup() {
        // The tool goes first, so it doesn't see the server's end as a lost connection.
        tool.reset();
        server.reset();
        qunsetenv("VELQO_ASR_HOST");
    }

    void addressCarriesKeyAndLanguages() {
        // Characters that break a query unless they are encoded: a bare "&" would cut the key to
        // "a+b", and "%2F" has to come back as those three characters, not as a slash.
        const QString key = "a+b&c=d %2F/中";
        tool->connect(key, "zh-CHS", "en");
        tool->connect("other", "ja", "ko"); // a socket is present: nothing happens
        QVERIFY(waitUntil([&] { return !states.isEmpty(); }));
        // Time for a wrongly opened second connection to reach the server.
        QTest::qWait(50);
        QCOMPARE(server->peers.size(), 1);
        const QUrl url = server->peers[0]->url;
        QCOMPARE(url.path(), QString("/myasr"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue("key", QUrl::FullyDecoded), key);
        QCOMPARE(query.queryItemValue("type"), QString("zh-CHS"));
        QCOMPARE(query.queryItemValue("totype"), QString("en"));

        // Without a scheme of its own the host is reached over TLS.
        qputenv("VELQO_ASR_HOST", "asr.example.com");
        // Builds the address without connecting. It reads the variable on each call, so the change
        // just made counts.
        const QUrl secure = KzrTool::address("k", "zh", "en");
        QCOMPARE(secure.toString(), QString("wss://asr.example.com/myasr?key=k&type=zh&totype=en"));
    }

    void oneBinaryFramePerChunkInOrder() {
        // Chunks from the capture thread, the first ones while the handshake is still going on.
        tool->connect("k", "zh", "en");
        QThread *capture = QThread::create([this] {
            // Each chunk is filled with its own number, so a lost, doubled or swapped chunk shows.
            // Chunks 0 to 10 go out at once; the pause of 200 ms then lets the handshake finish,
            // so that later chunks meet an open socket and both ways are covered.
            for (int i = 0; i < 60; ++i) {
                tool->write(QByteArray(640, char(i)));
                if (i == 10)
                    QThread::msleep(200);
            }
        });
        capture->start();
        // Polling keeps this thread's events going, which the handshake needs; capture->wait()
        // would hold them up.
        QVERIFY(waitUntil([&] { return capture->isFinished(); }));
        delete capture;
        QVERIFY(waitUntil([&] { return !server->peers.isEmpty() && server->peers[0]->frames.size() == 60; }));
        const QList<QByteArray> frames = server->peers[0]->frames;
        for (int i = 0; i < frames.size(); ++i)
            QCOMPARE(frames[i], QByteArray(640, char(i)));
        QCOMPARE(states, QList<bool>{true});
    }

    void textFramesPassUnchanged() {
        QVERIFY(connectToStandIn());
        QWebSocket *peer = server->peers[0]->socket;
        peer->sendTextMessage(R"({"text":"你好","type":1})");
        // A binary message gives no text, while the two texts after it pass as they are, even the
        // empty one. Four messages therefore make three entries.
        peer->sendBinaryMessage("ignored");
        peer->sendTextMessage("not json");
        peer->sendTextMessage("");
        QVERIFY(waitUntil([&] { return texts.size() == 3; }));
        QCOMPARE(texts, QStringList({R"({"text":"你好","type":1})", "not json", ""}));
    }

    void framesReadAsPartialOnlyForTypeOne_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isFinal");
        QTest::newRow("type 1") << R"({"text":"好的","type":1})"
                                << "好的" << false;
        QTest::newRow("type 0") << R"({"text":"好","type":0})"
                                << "好" << true;
        QTest::newRow("type 2") << R"({"text":"好","type":2})"
                                << "好" << true;
        QTest::newRow("no type") << R"({"text":"好"})"
                                 << "好" << true;
        // The type has to be the number 1 to mean partial; the text "1" counts as final, like a
        // missing type.
        QTest::newRow("type as text") << R"({"text":"好","type":"1"})"
                                      << "好" << true;
        // The two fields are read independently: a text of the wrong kind becomes empty, yet type
        // 1 still makes the frame partial.
        QTest::newRow("text not a string") << R"({"text":5,"type":1})"
                                           << "" << false;
        QTest::newRow("not json") << "好"
                                  << "" << true;
        QTest::newRow("json array") << R"([1])"
                                    << "" << true;
    }

    void framesReadAsPartialOnlyForTypeOne() {
        QFETCH(QString, frame);
        QFETCH(QString, text);
        QFETCH(bool, isFinal);
        const KzrFrame parsed = KzrFrame::parse(frame);
        QCOMPARE(parsed.text, text);
        QCOMPARE(parsed.isFinal, isFinal);
    }

    void closeSendsNormalClosureAndForgetsTheSocket() {
        QVERIFY(connectToStandIn());
        tool->closeSocket();
        // The socket is forgotten at once, before the server has seen the close; this is what lets
        // a new connect() go ahead.
        QVERIFY(!tool->hasSocket());
        QVERIFY(waitUntil([&] { return server->peers[0]->closed; }));
        // 1000 is the WebSocket code for a normal closure.
        QCOMPARE(server->peers[0]->closeCode, 1000);
        tool->write(QByteArray(640, 0)); // no socket: dropped
        QTest::qWait(50);
        QCOMPARE(states, QList<bool>{true}); // the owner's own close is not reported back

        // A new connection may follow.
        tool->connect("k2", "zh", "en");
        QVERIFY(waitUntil([&] { return server->peers.size() == 2 && states.size() == 2; }));
        QCOMPARE(QUrlQuery(server->peers[1]->url).queryItemValue("key"), QString("k2"));
        // The chunk written after the close must not have slipped into the old connection.
        QVERIFY(server->peers[0]->frames.isEmpty());
    }

    void endingsAreReportedOnce() {
        // The service closes the connection.
        QVERIFY(connectToStandIn());
        // Codes from 4000 to 4999 are free for applications, so this is an end the service chose
        // itself.
        server->peers[0]->socket->close(QWebSocketProtocol::CloseCode(4001), "bye");
        QVERIFY(waitUntil([&] { return states.size() == 2; }));
        QTest::qWait(100);
        QCOMPARE(states, QList<bool>({true, false}));
        QVERIFY(tool->hasSocket()); // until the owner closes it
        // A socket that has ended still counts as present, so this call does nothing and the
        // server keeps its one peer. The owner has to call closeSocket() before connecting again.
        tool->connect("k", "zh", "en");
        QTest::qWait(50);
        QCOMPARE(server->peers.size(), 1);
        tool->closeSocket();

        // Nobody listens.
        makeTool();
        // Nothing is expected to listen on port 1, so the attempt is refused. The sequence is a
        // single false, with no true before it.
        qputenv("VELQO_ASR_HOST", "ws://127.0.0.1:1");
        tool->connect("k", "zh", "en");
        QVERIFY(waitUntil([&] { return !states.isEmpty(); }));
        QTest::qWait(100);
        QCOMPARE(states, QList<bool>{false});
    }

    void handshakeTimesOutAfterFiveSeconds() {
        // Accepts the connection and never answers the handshake.
        QTcpServer silent;
        // With no port given, the system picks a free one. The TCP connection succeeds, so the
        // tool's own time limit has to end the attempt.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        qputenv("VELQO_ASR_HOST", QStringLiteral("ws://127.0.0.1:%1").arg(silent.serverPort()).toUtf8());
        QElapsedTimer clock;
        clock.start();
        tool->connect("k", "zh", "en");
        QVERIFY(waitUntil([&] { return !states.isEmpty(); }, 15000));
        // Timers may fire slightly early, so 4900 ms is enough here. The 15 seconds allowed above
        // leave room on a slow machine.
        QVERIFY(clock.elapsed() >= KzrTool::kHandshakeTimeoutMs - 100);
        QCOMPARE(KzrTool::kHandshakeTimeoutMs, 5000);
        QTest::qWait(100);
        QCOMPARE(states, QList<bool>{false});
        tool->closeSocket();
    }
};

VELQO_TEST(TestKzrTool)
#include "TestKzrTool.moc"
