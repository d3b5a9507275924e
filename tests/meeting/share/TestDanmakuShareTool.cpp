#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

#include "speech/DanmakuShareTool.h"
#include "support/AsrStandIn.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

namespace {

// The name repeats the translation key, so a test row varies just the two codes.
LanguageListModel language(const QString &translationKey, const QString &originalKey) {
    LanguageListModel l;
    l.name = translationKey;
    l.translationKey = translationKey;
    l.originalKey = originalKey;
    return l;
}

// A voice table with the shapes the lookup has to cope with.
const char *kFixtureTable = R"([
 {"value": "zh-Hans", "dataBeans": [{"value": "zh-CN-XiaoxiaoNeural"}, {"value": "zh-CN-YunxiNeural"}]},
 {"value": "zh-Hant", "dataBeans": [{"value": "zh-TW-HsiaoChenNeural"}]},
 {"value": "en", "dataBeans": [{"value": "en-GB-SoniaNeural"}, {"value": "en-US-GuyNeural"}]},
 {"value": "de", "dataBeans": []},
 {"value": "de-DE", "dataBeans": [{"value": "de-DE-KatjaNeural"}]},
 {"value": "ja", "dataBeans": [{"value": "ja-JP-NanamiNeural"}]},
 {"value": "fr", "dataBeans": "fr-FR-DeniseNeural"},
 {"value": "fr-FR", "dataBeans": [{"value": "fr-FR-DeniseNeural"}, "fr-FR-HenriNeural"]},
 {"value": 7, "dataBeans": [{"value": "xx-XX-SevenNeural"}]},
 {"value": "ko", "dataBeans": [{"value": 1}, {"value": "ko-KR-SunHiNeural"}]},
 {"value": "it", "dataBeans": [{"value": "it-IT-ElsaNeural"}]},
 {"value": "it", "dataBeans": [{"value": "it-IT-DiegoNeural"}]}
])";

} // namespace

class TestDanmakuShareTool : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Rebuilt by init(), so peer indexes start at 0 in each test.
    std::unique_ptr<AsrStandIn> server;
    std::unique_ptr<DanmakuShareTool> tool;
    // These three lists are filled by the tool's callbacks and emptied by init(), so a test can
    // compare them in full.
    QStringList errors;
    QStringList channels;
    QList<bool> connectionChanges;

    // The content hash in the file name gives different tables different files in the shared
    // directory. The file is closed when f goes out of scope, so the content is on disk before the
    // caller passes the path on.
    QString writeTable(const QByteArray &content) {
        const QString path = dir.filePath(QStringLiteral("Voice-%1.json").arg(qHash(content)));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

    void makeTool() {
        tool = std::make_unique<DanmakuShareTool>();
        tool->onError = [this](const QString &m) { errors << m; };
        tool->onChannelCreated = [this](const QString &no, const QString &url) {
            channels << no + "|" + url;
        };
        tool->onConnectionChanged = [this](bool on) { connectionChanges << on; };
    }

    // Connects with Chinese and English voices and waits for the server to see it.
    // The meeting share server's side of connection i.
    void serverSends(int i, const QString &text) { server->peers.at(i)->socket->sendTextMessage(text); }
    void serverSends(int i, const QJsonObject &object) {
        serverSends(i, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    }
    // Returns an empty list while connection i doesn't exist yet, so it can be polled inside
    // waitUntil.
    QStringList framesOf(int i) const {
        return server->peers.size() > i ? server->peers.at(i)->texts : QStringList();
    }

    // Waits for both ends, because the server may see the connection before the tool does or the
    // other way round. expectedConnections counts the connections since init(), closed ones
    // included, so a second connect in the same test passes 2.
    void connectChannel(int expectedConnections = 1) {
        tool->connectShareChannel(language("zh-Hans", "zh-CN"), language("en", "en-US"));
        QVERIFY(waitUntil([&] { return server->peers.size() == expectedConnections && tool->isConnected; }));
    }

    // Talks to connection 0, so it fits just the first channel of a test.
    void openChannel(const QString &number) {
        connectChannel();
        serverSends(0, QJsonObject{{"sendType", "channelCreated"}, {"channelNo", number}});
        QVERIFY(waitUntil([&] { return !channels.isEmpty(); }));
    }

private Q_SLOTS:
    // The site is given with a trailing slash, yet the links expected below hold a single slash
    // before "share".
    void initTestCase() {
        QVERIFY(dir.isValid());
        qputenv("VELQO_SHARE_ROOM_SITE", "https://room.example/");
    }
    void init() {
        // The voice path is static and would outlive the tool, so it is cleared before and after
        // each test.
        DanmakuShareTool::setVoiceConfigPath(QString());
        server = std::make_unique<AsrStandIn>();
        // Set again for each test because some tests overwrite it with a bad or dead address.
        qputenv("VELQO_MEETING_SHARE_WS", server->hostSetting().toUtf8());
        errors.clear();
        channels.clear();
        connectionChanges.clear();
        makeTool();
    }
    void cleanup() {
        // The tool goes first, so the server's teardown can't reach it as a lost connection.
        tool.reset();
        server.reset();
        DanmakuShareTool::setVoiceConfigPath(QString());
    }

    void voiceLookup_data() {
        QTest::addColumn<QString>("translationKey");
        QTest::addColumn<QString>("originalKey");
        QTest::addColumn<QString>("voice"); // "" = none
        // The fixture has no "zh" entry: the code must be mapped to "zh-Hans", where Yunxi is
        // picked although Xiaoxiao is listed first.
        QTest::newRow("zh gets the preferred voice of zh-Hans, not the first") << "zh"
                                                                               << "zh-CN"
                                                                               << "zh-CN-YunxiNeural";
        QTest::newRow("zh-Hant has no preference") << "zh-Hant"
                                                   << "zh-TW"
                                                   << "zh-TW-HsiaoChenNeural";
        // The translation key "en" decides. The original code en-US doesn't steer the choice
        // inside the list, so the British voice wins by being first.
        QTest::newRow("en without Jenny gets the first voice") << "en"
                                                               << "en-US"
                                                               << "en-GB-SoniaNeural";
        // "de" is found but has no voices, so the lookup goes on to "de-DE" and its Katja voice.
        QTest::newRow("an empty list falls through to the original code") << "de"
                                                                          << "de-DE"
                                                                          << "de-DE-KatjaNeural";
        QTest::newRow("codes are trimmed") << " ja\n"
                                           << ""
                                           << "ja-JP-NanamiNeural";
        // The first voice has the number 1 as its value. Just that voice is dropped and the next
        // one is used.
        QTest::newRow("a voice without a text value is skipped") << "ko"
                                                                 << "ko-KR"
                                                                 << "ko-KR-SunHiNeural";
        // The two "it" lists aren't merged: a merged list would give Elsa, the first voice.
        QTest::newRow("a later entry replaces an earlier one") << "it"
                                                               << "it-IT"
                                                               << "it-IT-DiegoNeural";
        // "fr" holds a string instead of a list. "fr-FR" holds one good voice beside a bare
        // string, and that one element makes the whole entry unusable, unlike the numeric value
        // under "ko".
        QTest::newRow("entries with unusable voices are skipped") << "fr"
                                                                  << "fr-FR"
                                                                  << "";
        QTest::newRow("auto on both sides") << "auto"
                                            << "auto"
                                            << "";
        QTest::newRow("nothing listed") << "sw"
                                        << "sw-KE"
                                        << "";
    }
    // The lookup is static and needs no connection, just the table path set beforehand.
    void voiceLookup() {
        QFETCH(QString, translationKey);
        QFETCH(QString, originalKey);
        QFETCH(QString, voice);
        DanmakuShareTool::setVoiceConfigPath(writeTable(kFixtureTable));
        const std::optional<QString> found =
            DanmakuShareTool::voiceKey(language(translationKey, originalKey));
        // A missing voice is folded into an empty string to match the rows that expect none.
        QCOMPARE(found.value_or(QString()), voice);
    }

    void unreadableTablesGiveNoVoice_data() {
        QTest::addColumn<QByteArray>("content"); // empty = no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("[{");
        QTest::newRow("an object") << QByteArray(R"({"value": "ja"})");
        // The "ja" entry is well formed, but the stray 3 rejects the whole table. Skipping just
        // the bad element would still find a voice.
        QTest::newRow("an array with a non-object")
            << QByteArray(R"([{"value": "ja", "dataBeans": [{"value": "ja-JP-NanamiNeural"}]}, 3])");
    }
    void unreadableTablesGiveNoVoice() {
        QFETCH(QByteArray, content);
        // none.json is never written, so this path names a file that doesn't exist.
        DanmakuShareTool::setVoiceConfigPath(content.isEmpty() ? dir.filePath("none.json")
                                                               : writeTable(content));
        QVERIFY(!DanmakuShareTool::loadVoiceConfig());
        QVERIFY(!DanmakuShareTool::voiceKey(language("ja", "ja-JP")));
        tool->connectShareChannel(language("ja", "ja-JP"), language("ja", "ja-JP"));
        QVERIFY(waitUntil([&] { return !errors.isEmpty(); }));
        // Both languages lack a voice, yet one error is expected, not one for each.
        QCOMPARE(errors, QStringList{"语音配置不存在，请检查 Voice.json"});
        // The attempt must end before a socket is made and must not leave the tool marked as
        // connecting.
        QVERIFY(!tool->socket() && !tool->isConnecting);
    }

    // The resource the application ships: every voice is a neural voice of the cloud speech
    // service, and the languages the language lists offer all have one.
    void shippedVoiceTable() {
        const auto table = DanmakuShareTool::loadVoiceConfig();
        QVERIFY(table);
        // The pattern wants a language of two or three lowercase letters, one or more further
        // parts made of letters, and a name ending in "Neural". "zh-CN-YunxiNeural" splits into
        // "zh", "-CN" and "-YunxiNeural".
        for (auto it = table->cbegin(); it != table->cend(); ++it) {
            QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
            for (const QString &voice : it.value())
                QVERIFY2(
                    QRegularExpression("^[a-z]{2,3}(-[A-Za-z]+)+-[A-Za-z]+Neural$").match(voice).hasMatch(),
                    qPrintable(voice));
        }
        QCOMPARE(DanmakuShareTool::voiceKey(language("zh-Hans", "zh-CN")), QString("zh-CN-YunxiNeural"));
        QCOMPARE(DanmakuShareTool::voiceKey(language("zh", "zh-CN")), QString("zh-CN-YunxiNeural"));
        // The preferred voice wins over the region: en-GB still gets the American Jenny.
        QCOMPARE(DanmakuShareTool::voiceKey(language("en", "en-GB")), QString("en-US-JennyNeural"));
        const QList<QPair<QString, QString>> offered{
            {"en", "en-US"},   {"zh-Hans", "zh-CN"}, {"zh-Hant", "zh-TW"}, {"yue", "zh-HK"}, {"ja", "ja-JP"},
            {"ko", "ko-KR"},   {"fr", "fr-FR"},      {"de", "de-DE"},      {"es", "es-ES"},  {"ru", "ru-RU"},
            {"pt", "pt-BR"},   {"it", "it-IT"},      {"ar", "ar-SA"},      {"th", "th-TH"},  {"vi", "vi-VN"},
            {"id", "id-ID"},   {"ms", "ms-MY"},      {"hi", "hi-IN"},      {"tr", "tr-TR"},  {"uk", "uk-UA"},
            {"nl", "nl-NL"},   {"pl", "pl-PL"},      {"sv", "sv-SE"},      {"da", "da-DK"},  {"fi", "fi-FI"},
            {"el", "el-GR"},   {"he", "he-IL"},      {"cs", "cs-CZ"},      {"hu", "hu-HU"},  {"ro", "ro-RO"},
            {"fil", "fil-PH"}, {"km", "km-KH"},      {"lo", "lo-LA"},      {"my", "my-MM"},  {"bn", "bn-IN"},
        };
        // The base is the part of the original code before the first hyphen, so "pt-BR" gives "pt"
        // and a voice of another Portuguese region passes. "yue" is exempt because its original
        // code zh-HK would demand a voice starting with "zh".
        for (const auto &[translationKey, originalKey] : offered) {
            const auto voice = DanmakuShareTool::voiceKey(language(translationKey, originalKey));
            QVERIFY2(voice, qPrintable(translationKey));
            // The voice speaks the language: its locale is the language's own or shares its base.
            QVERIFY2(voice->startsWith(originalKey.section('-', 0, 0)) || translationKey == "yue",
                     qPrintable(*voice));
        }
    }

    void connectingOpensOneChannel() {
        connectChannel();
        const QUrl address = server->peers.first()->url;
        QCOMPARE(address.path(), QString("/ws/client"));
        // The first language passed to connectShareChannel supplies voiceKey and the second
        // translateVoiceKey. The comparison is on the whole string, so the order of the parameters
        // counts as well.
        QCOMPARE(address.query(), QString("type=2&isVoice=1&voiceKey=zh-CN-YunxiNeural"
                                          "&translateVoiceKey=en-US-JennyNeural"));
        QCOMPARE(connectionChanges, QList<bool>{true});

        // A channel frame without a usable number changes nothing.
        serverSends(0, QJsonObject{{"sendType", "channelCreated"}, {"channelNo", ""}});
        serverSends(0, QJsonObject{{"sendType", "channelCreated"}});
        // A number in JSON is not converted to text, so 42 doesn't count as a channel number.
        serverSends(0, QJsonObject{{"sendType", "channelCreated"}, {"channelNo", 42}});
        // Frames on one socket arrive in order, so once this channel is announced the three before
        // it have been handled.
        serverSends(0, QJsonObject{{"sendType", "channelCreated"}, {"channelNo", "8848"}});
        QVERIFY(waitUntil([&] { return !channels.isEmpty(); }));
        // Leaves time for a surplus announcement to show up before the list is compared.
        TestHelpers::drainMainQueue(100);
        QCOMPARE(channels, QStringList{"8848|https://room.example/share/8848"});
        QCOMPARE(tool->shareURL, QString("https://room.example/share/8848"));

        // Asking again re-announces the known channel without a second connection.
        tool->connectShareChannel(language("ja", "ja-JP"), language("en", "en-US"));
        // The request names a Japanese voice this time, but the open channel stays as it is and
        // the same number and link are announced again.
        QVERIFY(waitUntil([&] { return channels.size() == 2; }));
        QCOMPARE(channels.last(), channels.first());
        QCOMPARE(server->peers.size(), 1);
    }

    // "reported" is the full list of errors a frame should cause; an empty list means the frame is
    // ignored.
    void serverFrames_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QStringList>("reported");
        QTest::newRow("error without a message") << R"({"sendType":"error"})" << QStringList{"字幕共享失败"};
        QTest::newRow("error with a message")
            << R"({"sendType":"error","message":"频道已满"})" << QStringList{"频道已满"};
        // A message counts only if it is a string, so the number 5 gives the same default text as
        // no message at all.
        QTest::newRow("error with a number as message")
            << R"({"sendType":"error","message":5})" << QStringList{"字幕共享失败"};
        QTest::newRow("another kind") << R"({"sendType":"pong"})" << QStringList{};
        QTest::newRow("no kind") << R"({"message":"x"})" << QStringList{};
        QTest::newRow("not an object") << R"(["error"])" << QStringList{};
        QTest::newRow("not JSON") << "error" << QStringList{};
    }
    void serverFrames() {
        QFETCH(QString, frame);
        QFETCH(QStringList, reported);
        connectChannel();
        serverSends(0, frame);
        // It arrives after the frame under test, so the errors are complete once its channel shows
        // up. It also proves that the connection survived a malformed frame.
        serverSends(0, QJsonObject{{"sendType", "channelCreated"}, {"channelNo", "1"}}); // a marker
        QVERIFY(waitUntil([&] { return !channels.isEmpty(); }));
        QCOMPARE(errors, reported);
    }

    void sentLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("sentName"); // "-" = sent without "name", "" = nothing sent
        // Trimming applies to the name alone: the text is expected with its spaces.
        QTest::newRow("with a name, trimmed") << " 你好 " << std::optional<QString>(" 张三 ") << "张三";
        QTest::newRow("blank name left out") << "你好" << std::optional<QString>("  \n") << "-";
        QTest::newRow("no name") << "你好" << std::optional<QString>() << "-";
        QTest::newRow("blank text not sent") << " \n\t" << std::optional<QString>("张三") << "";
        QTest::newRow("empty text not sent") << "" << std::optional<QString>() << "";
    }
    void sentLines() {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, sentName);
        // Without a channel nothing goes out, even on an open connection.
        connectChannel();
        // This line must be dropped, not held back until the channel exists, or it would raise the
        // frame counts checked below.
        tool->sendSharedSubtitle("早", "Morning", 1, std::nullopt);
        serverSends(0, QJsonObject{{"sendType", "channelCreated"}, {"channelNo", "7"}});
        QVERIFY(waitUntil([&] { return !channels.isEmpty(); }));

        tool->sendSharedSubtitle(text, "Hello", 2, name);
        // An empty translation doesn't stop a line, so this one goes out. Being last, it shows
        // that the line before it has arrived or was never sent.
        tool->sendSharedSubtitle("end", "", 1, std::nullopt); // a marker
        QVERIFY(waitUntil([&] { return !framesOf(0).isEmpty() && framesOf(0).last().contains("end"); }));
        QList<QJsonObject> frames;
        for (const QString &text : framesOf(0))
            frames << QJsonDocument::fromJson(text.toUtf8()).object();
        // Just the marker came through, so both the early line and the blank one were dropped.
        if (sentName.isEmpty()) {
            QCOMPARE(frames.size(), 1);
            return;
        }
        QCOMPARE(frames.size(), 2);
        // The whole object is compared, so a "name" key sent for a blank or absent name fails the
        // row. The 2 is the third argument passed to sendSharedSubtitle.
        QJsonObject expected{
            {"sendType", "message"}, {"messageType", 2}, {"text", text}, {"translateText", "Hello"}};
        if (sentName != "-")
            expected.insert("name", sentName);
        QCOMPARE(frames.first(), expected);
    }

    // In the server column "" keeps the working address from init() and "-" empties the variable.
    // The auto row therefore fails on its voice alone, and the other two rows on their address
    // alone.
    void refusalsBeforeConnecting_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("voiceCode");
        QTest::addColumn<QString>("reported");
        QTest::newRow("auto voice") << ""
                                    << "auto"
                                    << "语音配置不存在，请检查 Voice.json";
        QTest::newRow("no server address") << "-"
                                           << "ja"
                                           << "字幕共享地址无效";
        QTest::newRow("not a WebSocket address") << "https://share.example"
                                                 << "ja"
                                                 << "字幕共享地址无效";
    }
    void refusalsBeforeConnecting() {
        // The fetched string hides the member of the same name, which is why the peers are read
        // through this->server below.
        QFETCH(QString, server);
        QFETCH(QString, voiceCode);
        QFETCH(QString, reported);
        if (!server.isEmpty())
            qputenv("VELQO_MEETING_SHARE_WS", server == "-" ? QByteArray() : server.toUtf8());
        tool->connectShareChannel(language("en", "en-US"), language(voiceCode, voiceCode));
        QVERIFY(waitUntil([&] { return !errors.isEmpty(); }));
        // Gives a second error or a late connection time to appear, so the checks that follow
        // cover more than the first report.
        TestHelpers::drainMainQueue(100);
        QCOMPARE(errors, QStringList{reported});
        QVERIFY(!tool->socket() && !tool->isConnecting);
        QCOMPARE(this->server->peers.size(), 0);
    }

    // A connect right after a disconnect waits for the old socket's release and then happens.
    void connectDuringReleaseHappensAfterIt() {
        openChannel("100");
        tool->disconnect();
        // Checked without running the event loop: disconnect() clears the channel at once,
        // although the socket is released later.
        QVERIFY(!tool->channelNo && !tool->shareURL && !tool->isConnected);
        // Dropped because the channel is gone. That nothing arrived is checked once the server has
        // seen the old connection close, when no frame can still be on its way.
        tool->sendSharedSubtitle("gone", "", 1, std::nullopt);

        QElapsedTimer sinceDisconnect;
        sinceDisconnect.start();
        tool->connectShareChannel(language("zh-Hans", "zh-CN"), language("en", "en-US"));
        // The longer limit leaves room for the release delay that passes before the second
        // connection is opened.
        QVERIFY(waitUntil([&] { return server->peers.size() == 2 && tool->isConnected; }, 6000));
        // The clock starts after disconnect(), so it can read slightly less than the delay. The 50
        // ms absorb that and timer inaccuracy.
        QVERIFY(sinceDisconnect.elapsed() >= DanmakuShareTool::kReleaseDelayMs - 50);
        QVERIFY(waitUntil([&] { return server->peers.at(0)->closed; }));
        QVERIFY(framesOf(0).isEmpty());

        // Sent on connection 1, and the new number 101 shows that nothing of channel 100 was kept.
        serverSends(1, QJsonObject{{"sendType", "channelCreated"}, {"channelNo", "101"}});
        QVERIFY(waitUntil([&] { return channels.size() == 2; }));
        QCOMPARE(channels.last(), QString("101|https://room.example/share/101"));
        QVERIFY(errors.isEmpty());
    }

    // A disconnect cancels a connect that was waiting for the release.
    void disconnectCancelsAWaitingConnect() {
        openChannel("200");
        tool->disconnect();
        tool->connectShareChannel(language("zh-Hans", "zh-CN"), language("en", "en-US"));
        tool->disconnect();
        // A connection that must not happen gives no signal to wait for, so the test sits out the
        // full release delay plus 300 ms in which a waiting connect would have run.
        QTest::qWait(DanmakuShareTool::kReleaseDelayMs + 300);
        QVERIFY(!tool->socket());
        QCOMPARE(server->peers.size(), 1);
    }

    void aClosedConnectionForgetsItsChannel() {
        openChannel("300");
        server->peers.at(0)->socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        // The first entry comes from opening the channel, the second from the server's close. Such
        // a close is a change of state and not an error, so errors stays empty.
        QVERIFY(waitUntil([&] { return connectionChanges == QList<bool>({true, false}); }));
        QVERIFY(!tool->channelNo && !tool->shareURL);
        QVERIFY(errors.isEmpty());
        // The next connect, once the socket is released, makes a new channel.
        QVERIFY(waitUntil([&] { return !tool->socket(); }));
        // The socket is already released, so this connect doesn't have to wait for it. The closed
        // peer stays in the server's list, which makes the expected count 2.
        connectChannel(2);
    }

    void aRefusedConnectionIsReported() {
        // Copied before the server is destroyed, so the port is one that was in use a moment ago.
        const QString address = server->hostSetting();
        server.reset(); // nothing listens there any more
        qputenv("VELQO_MEETING_SHARE_WS", address.toUtf8());
        tool->connectShareChannel(language("zh-Hans", "zh-CN"), language("en", "en-US"));
        // Waits for both callbacks, so the test doesn't depend on which of them comes first.
        QVERIFY(waitUntil([&] { return !errors.isEmpty() && !connectionChanges.isEmpty(); }));
        TestHelpers::drainMainQueue(200);
        QCOMPARE(errors, QStringList{"字幕共享连接失败"});
        // A failed attempt reports false once, with no true before it.
        QCOMPARE(connectionChanges, QList<bool>{false});
        QVERIFY(!tool->isConnecting && !tool->isConnected);
    }
};

// Q_OBJECT is used in a .cpp file here, so the generated moc code has to be included after the
// class, or the test wouldn't link.
VELQO_TEST(TestDanmakuShareTool)
#include "TestDanmakuShareTool.moc"
