/*
 * Checks what the live share client sends, how it reconnects and how long it pauses, over real
 * local connections. init() sets the server's address in the environment and shortens the pauses,
 * so that a reconnect fits into a test. The client's relay records each report in `states`, while
 * the server adds an entry to `peers` for each connection, which lets a test compare both ends.
 * The client is destroyed before the server, so a server going away in cleanup() is not taken for
 * a lost connection.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

#include "session/SubtitleTool.h"
#include "support/AsrStandIn.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

// The live share client against a share server on 127.0.0.1.
class TestSubtitleTool : public QObject {
    Q_OBJECT

    std::unique_ptr<AsrStandIn> server;
    std::unique_ptr<SubtitleTool> tool;
    QList<bool> states;

    // Waits for both ends, because the tests go on to use peers[0]. It fits only the first
    // connection to a server, as it asks for exactly one peer.
    bool connectToServer() {
        tool->connect();
        return waitUntil([&] { return tool->isConnected() && server->peers.size() == 1; });
    }

private Q_SLOTS:
    void init() {
        server = std::make_unique<AsrStandIn>();
        qputenv("VELQO_LIVE_SHARE_WS", server->hostSetting().toUtf8());
        tool = std::make_unique<SubtitleTool>();
        // Pauses in milliseconds, the first one and the bound: 50, 100, 200, 400 and then 400
        // again.
        tool->setReconnectDelays(50, 400);
        states.clear();
        tool->socketisConnectedRelay = [this](bool connected) { states << connected; };
    }
    void cleanup() {
        tool.reset();
        server.reset();
    }

    void framesGoOutOnlyWhileConnected() {
        QVERIFY(!tool->write("early")); // never connected: nothing to write on
        QVERIFY(connectToServer());
        tool->connect(); // a second share opens no second connection
        // The frame carries the share id, whether the sentence is complete, the original and the
        // translation.
        QVERIFY(tool->write(SubtitleTool::liveShareFrame("1234", false, "hel", "你")));
        QVERIFY(tool->write(SubtitleTool::liveShareFrame("1234", true, "hello", "")));
        QVERIFY(waitUntil([&] { return server->peers[0]->texts.size() == 2; }));
        QCOMPARE(server->peers.size(), 1);
        QCOMPARE(server->peers[0]->url.path(), QString("/")); // the server root
        const QJsonObject partial = QJsonDocument::fromJson(server->peers[0]->texts[0].toUtf8()).object();
        // Whole objects are compared, so an additional key would fail too. The share id appears
        // twice, as shareId and as sendTo.
        QCOMPARE(partial, (QJsonObject{{"shareId", "1234"},
                                       {"isSentence", false},
                                       {"originalText", "hel"},
                                       {"translatedText", "你"},
                                       {"sendTo", "1234"}}));
        const QJsonObject final = QJsonDocument::fromJson(server->peers[0]->texts[1].toUtf8()).object();
        QCOMPARE(final.value("isSentence"), QJsonValue(true));
        QCOMPARE(final.value("translatedText"), QJsonValue("")); // present, empty
        QVERIFY(!server->peers[0]->texts[1].contains('\n'));
        // A single report: the second connect() told the relay nothing.
        QCOMPARE(states, QList<bool>{true});
    }

    void aDroppedConnectionComesBack() {
        QVERIFY(connectToServer());
        QList<SubtitleTool::State> seen;
        connect(tool.get(), &SubtitleTool::stateChanged, this, [&](SubtitleTool::State s) { seen << s; });
        server->peers[0]->socket->close();
        QVERIFY(waitUntil([&] { return tool->state() == SubtitleTool::State::reconnecting; }));
        QVERIFY(!tool->write("while down")); // dropped, no queue
        QVERIFY(waitUntil([&] { return tool->isConnected() && server->peers.size() == 2; }));
        QVERIFY(tool->write("after"));
        QVERIFY(waitUntil([&] { return server->peers[1]->texts == QStringList{"after"}; }));
        QCOMPARE(states, (QList<bool>{true, false, true}));
        // The pause counts as reconnecting; connecting begins only with the new attempt. The
        // relay, by contrast, reports no more than false and then true.
        QCOMPARE(seen, (QList<SubtitleTool::State>{SubtitleTool::State::reconnecting,
                                                   SubtitleTool::State::connecting,
                                                   SubtitleTool::State::connected}));
        QCOMPARE(tool->reconnectAttempts(), 0); // the pause starts over once connected
    }

    void anUnreachableServerIsRetriedWithGrowingPauses() {
        const QString address = server->hostSetting();
        server.reset(); // nobody listens there any more
        qputenv("VELQO_LIVE_SHARE_WS", address.toUtf8());
        tool->connect();
        // Three attempts show that a failed attempt plans the next one, not just that a lost
        // connection does.
        QVERIFY(waitUntil([&] { return tool->reconnectAttempts() >= 3; }));
        QVERIFY(!tool->isConnected());
        QVERIFY(states.size() >= 3 && !states.contains(true)); // each failed attempt reported once

        // A server that comes back is found again.
        server = std::make_unique<AsrStandIn>();
        // The new server may have another port. The client then finds it only by reading the
        // variable again for a later attempt.
        qputenv("VELQO_LIVE_SHARE_WS", server->hostSetting().toUtf8());
        QVERIFY(waitUntil([&] { return tool->isConnected(); }));
    }

    void pausesDoubleUpToTheirBound() {
        // A client of its own, since the one from init() has shortened pauses.
        SubtitleTool defaults;
        QList<int> pauses;
        for (int attempt = 0; attempt < 8; ++attempt)
            pauses << defaults.reconnectDelayMs(attempt);
        QCOMPARE(pauses, (QList<int>{1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000}));
        // Attempt 4 gives 16000; attempt 5 would give 32000 and is held at 30000. Attempt 1000
        // checks that the bound also holds where plain doubling would long have overflowed an int.
        QCOMPARE(defaults.reconnectDelayMs(1000), 30000);
    }
};

VELQO_TEST(TestSubtitleTool)
#include "TestSubtitleTool.moc"
