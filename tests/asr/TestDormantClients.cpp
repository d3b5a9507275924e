#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include "support/AsrStandIn.h"
#include "speech/AccessToken.h"
#include "speech/TokenHttpRequest.h"
#include "speech/VQAliSocket.h"
#include "speech/VQYDSocket.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

class TestDormantClients : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hmacSha1KnownVectors_data() {
        // RFC 2202, test cases 1, 2 and 6.
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("case 1") << QByteArray(20, '\x0b') << QByteArray("Hi There")
                                << QByteArray("b617318655057264e28bc0b6fb378c8ef146be00");
        QTest::newRow("case 2") << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
                                << QByteArray("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
        // SHA-1 works on 64-byte blocks. This 80-byte key is longer and has to be hashed to 20
        // bytes first, while the 20-byte and 4-byte keys above are padded with zeros, so the cases
        // cover both ways of preparing a key.
        QTest::newRow("case 6") << QByteArray(80, '\xaa')
                                << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
                                << QByteArray("aa4ae5e15272d00e95705637ce8a3b55ed402112");
    }

    void hmacSha1KnownVectors() {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, digest);
        // toHex() gives lower-case digits, so the expected digests have to be lower-case too.
        QCOMPARE(TokenHttpRequest::hmacSha1(key, data).toHex(), digest);
    }

    void stringToSignJoinsTheSignedHeaders() {
        // A time one hour ahead of UTC: 10:07:03 has to come out as 09:07:03 GMT. Formatting the
        // local time without converting it would fail here, as would a day or hour without its
        // leading zero.
        const QDateTime local(QDate(2026, 1, 5), QTime(10, 7, 3), Qt::OffsetFromUTC, 3600);
        const QString date = TokenHttpRequest::httpDate(local);
        QCOMPARE(date, QString("Mon, 05 Jan 2026 09:07:03 GMT"));
        // The order is fixed: method, Accept, Content-MD5, Content-Type, Date, path, joined by
        // newlines with none at the end. The service builds the same text, so one changed byte
        // gives another signature.
        QCOMPARE(
            TokenHttpRequest::stringToSign(date),
            QString(
                "POST\napplication/json\n1B2M2Y8AsgTpgAmY7PhCfg==\napplication/octet-stream;charset=utf-8\n"
                "Mon, 05 Jan 2026 09:07:03 GMT\n/pop/2018-05-18/tokens"));
        QCOMPARE(QByteArray::fromBase64(TokenHttpRequest::kContentMd5.toLatin1()).toHex(),
                 QByteArray("d41d8cd98f00b204e9800998ecf8427e")); // MD5 of nothing
    }

    void tokenRequestIsSignedAndItsReplyRead() {
        FakeBackend backend;
        qputenv("VELQO_NLS_TOKEN_HOST", backend.baseUrl().toUtf8());
        backend.replyRaw(TokenHttpRequest::kPath, 200, R"({"Token":{"Id":"tok-1","ExpireTime":1767600000}})");

        AccessToken token("key-id", "key-secret");
        // The fields are checked straight afterwards, with no wait, so apply() has to finish the
        // exchange before it returns.
        token.apply();
        QCOMPARE(token.token, QString("tok-1"));
        QCOMPARE(token.expireTime, 1767600000);

        QCOMPARE(backend.requests().size(), 1);
        const FakeBackend::Request r = backend.requests().first();
        QCOMPARE(r.method, QString("POST"));
        QCOMPARE(r.path, TokenHttpRequest::kPath);
        // An empty body is what the fixed Content-MD5 below stands for; sending any content would
        // make that header wrong.
        QVERIFY(r.body.isEmpty());
        QCOMPARE(r.header("Content-MD5"), QString("1B2M2Y8AsgTpgAmY7PhCfg=="));
        QCOMPARE(r.header("Content-Type"), QString("application/octet-stream;charset=utf-8"));
        QCOMPARE(r.header("Accept"), QString("application/json"));
        // The date differs on each run, so the expected signature is made from the one received.
        // This also proves that the header and the signed text carry the same date.
        const QString date = r.header("Date");
        QVERIFY(QRegularExpression(R"(^\w{3}, \d\d \w{3} \d{4} \d\d:\d\d:\d\d GMT$)").match(date).hasMatch());
        QCOMPARE(r.header("Authorization"),
                 "acs key-id:" +
                     TokenHttpRequest::signature("key-secret", TokenHttpRequest::stringToSign(date)));

        // The same object asks again and gets a reply it can't read. Both fields have to be
        // cleared, since otherwise "tok-1" from the first round would pass for a fresh token.
        backend.replyRaw(TokenHttpRequest::kPath, 200, "not json", "text/plain");
        token.apply();
        QVERIFY(token.token.isEmpty());
        QCOMPARE(token.expireTime, 0);
        qunsetenv("VELQO_NLS_TOKEN_HOST");
    }

    void transcriptionClientSpeaksTheProtocol() {
        AsrStandIn server;
        VQAliSocket client;
        LanguageListModel from;
        from.originalKey = "AbCdEfGh12345678";
        client.from = from;
        QList<bool> states;
        QList<std::pair<QString, int>> results;
        int recorderStarts = 0;
        client.socketisConnectedRelay = [&](bool c) { states.append(c); };
        client.translateResultSubject = [&](const QString &t, int end) { results.append({t, end}); };
        client.startRecorder = [&] { ++recorderStarts; };

        QWebSocket socket;
        // The client gets the socket before it is opened, so it is in place when the connection
        // comes up.
        client.setSocket(&socket);
        socket.open(QUrl(server.hostSetting() + "/ws/v1"));
        // The test sends nothing itself: the first text has to come from the client, as its own
        // reaction to the connection.
        QVERIFY(waitUntil([&] { return !server.peers.isEmpty() && server.peers[0]->texts.size() == 1; }));
        QCOMPARE(states, QList<bool>{true});

        const QJsonObject start = QJsonDocument::fromJson(server.peers[0]->texts[0].toUtf8()).object();
        const QJsonObject header = start["header"].toObject();
        QCOMPARE(header["appkey"].toString(), from.originalKey);
        QCOMPARE(header["namespace"].toString(), QString("SpeechTranscriber"));
        QCOMPARE(header["name"].toString(), QString("StartTranscription"));
        // Ids are 32 lower-case hex digits without dashes. The message id and the task id have to
        // differ, and the stop message further down needs a new message id.
        const QRegularExpression hex32("^[0-9a-f]{32}$");
        QVERIFY(hex32.match(header["message_id"].toString()).hasMatch());
        QVERIFY(hex32.match(header["task_id"].toString()).hasMatch());
        QVERIFY(header["message_id"] != header["task_id"]);
        // Compares the whole object, so an extra option fails as much as a missing one.
        QCOMPARE(start["payload"].toObject(), QJsonObject({{"enable_intermediate_result", true},
                                                           {"enable_punctuation_prediction", true},
                                                           {"enable_inverse_text_normalization", true}}));

        QWebSocket *peer = server.peers[0]->socket;
        auto message = [](const QString &name, const QJsonObject &payload) {
            return QString::fromUtf8(
                QJsonDocument(QJsonObject{{"header", QJsonObject{{"name", name}}}, {"payload", payload}})
                    .toJson(QJsonDocument::Compact));
        };
        // Six frames give one recorder start and two results. The start frame starts the recorder;
        // "你" is reported with 0 as an interim text and "你好" with 1 as a finished sentence. The
        // frame whose index is text, the one without a header and SentenceBegin report nothing.
        peer->sendTextMessage(message("TranscriptionStarted", {}));
        peer->sendTextMessage(message("TranscriptionResultChanged", {{"result", "你"}, {"index", 1}}));
        peer->sendTextMessage(message("TranscriptionResultChanged", {{"result", "坏"}, {"index", "one"}}));
        peer->sendTextMessage(R"({"payload":{"result":"无头"}})");
        peer->sendTextMessage(message("SentenceBegin", {{"result", "不报"}}));
        peer->sendTextMessage(message("SentenceEnd", {{"result", "你好"}, {"words", QJsonArray{}}}));
        QVERIFY(waitUntil([&] { return results.size() == 2; }));
        // Leaves time for a surplus result or a second recorder start to show up before the counts
        // are checked.
        QTest::qWait(50);
        QCOMPARE(recorderStarts, 1);
        QCOMPARE(results, (QList<std::pair<QString, int>>{{"你", 0}, {"你好", 1}}));

        // Stopping is the caller's decision, unlike the start. The message has no payload key at
        // all, not even an empty object.
        client.send(VQSocketCallBackStyle::StopTranscription);
        QVERIFY(waitUntil([&] { return server.peers[0]->texts.size() == 2; }));
        const QJsonObject stop = QJsonDocument::fromJson(server.peers[0]->texts[1].toUtf8()).object();
        QCOMPARE(stop["header"].toObject()["name"].toString(), QString("StopTranscription"));
        QVERIFY(!stop.contains("payload"));
        QVERIFY(stop["header"].toObject()["message_id"] != header["message_id"]);
    }

    void translationClientPassesRecognitionResults() {
        AsrStandIn server;
        VQYDSocket client;
        QList<bool> states;
        QList<VQTranslateResultItem> results;
        client.socketisConnectedRelay = [&](bool c) { states.append(c); };
        client.translateSubject = [&](const VQTranslateResultItem &r) { results.append(r); };
        QWebSocket socket;
        client.setSocket(&socket);
        socket.open(QUrl(server.hostSetting()));
        QVERIFY(waitUntil([&] { return states == QList<bool>{true}; }));

        QWebSocket *peer = server.peers[0]->socket;
        // The first three frames have to be dropped: another action, a recognition without a
        // result, and text that isn't JSON. Frames arrive in order, so once the fourth is reported
        // the others have already been handled, and a count of one proves that they gave nothing.
        peer->sendTextMessage(R"({"action":"started","result":{"context":"x"}})");
        peer->sendTextMessage(R"({"action":"recognition"})");
        peer->sendTextMessage("not json");
        peer->sendTextMessage(
            R"({"action":"recognition","errorCode":"0","result":{"segId":3,"context":"你好","tranContent":"hello","partial":true}})");
        QVERIFY(waitUntil([&] { return !results.isEmpty(); }));
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].segId, 3);
        QCOMPARE(results[0].context, QString("你好"));
        QCOMPARE(results[0].tranContent, QString("hello"));
        QCOMPARE(results[0].partial, true);
        // The frame says nothing of ed, size or color: these are the values a fresh result item
        // has to start with.
        QVERIFY(!results[0].ed);
        QCOMPARE(results[0].size, 16.0);
        QCOMPARE(results[0].color, QColor(Qt::white));

        // An end from the service's side is reported as false, after the true of the connection.
        peer->close();
        QVERIFY(waitUntil([&] { return states.size() == 2; }));
        QCOMPARE(states.last(), false);
        // The socket is declared after the client and so is destroyed before it; it is taken back
        // from the client first.
        client.setSocket(nullptr);
    }
};

VELQO_TEST(TestDormantClients)
#include "TestDormantClients.moc"
