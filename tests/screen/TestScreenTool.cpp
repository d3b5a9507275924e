// The screen-translation engine against a stand-in backend and translation service on
// 127.0.0.1, with real Tesseract for the on-device mode: what is sent, what each reply turns
// into, and that every run ends in exactly one report that reaches only its own run.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "core/FNetworkTool.h"
#include "platform/ocr/TextRecognizer.h"
#include "screen/ScreenPictures.h"
#include "screen/ScreenTool.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {
// Path only: the query is parsed separately by the backend, so requests are matched whatever the
// languages are.
const QString kUpload = QStringLiteral("/api/Translation/BaiduTanslation");

// What a run reported.
struct Reports {
    // Pictures and messages are kept apart so a test can tell which kind ended the run, while
    // count() adds them up to catch a run that reports twice.
    QList<QImage> pictures;
    QStringList messages;
    int count() const { return int(pictures.size() + messages.size()); }
};

} // namespace

// Each case points the shared ScreenTool at a fresh FakeBackend, sets the mode, hooks up a Reports
// through watch(), starts translate() and waits for the first report. It then lets the event loop
// run on, so a second report would still be counted before the check for exactly one. The tool
// outlives the cases, so each has to set the mode it needs, and the on-device ones their languages
// as well.
class TestScreenTool : public QObject {
    Q_OBJECT

    FakeBackend *m_backend = nullptr;

    // Replaces both callbacks on the shared tool. They hold r by reference, so r has to live as
    // long as a run can still report to it.
    void watch(ScreenTool &tool, Reports &r) {
        tool.reslutBlock = [&r](const QImage &p) { r.pictures.append(p); };
        tool.reslutBlock1 = [&r](const QString &m) { r.messages.append(m); };
    }

private Q_SLOTS:
    void init() {
        TestHelpers::resetUserDefaults();
        m_backend = new FakeBackend(this);
        // Uploads and line translations take their hosts from different places, so both must be
        // redirected or a test would call a real server. The local base gets its own /local
        // prefix, which lets a request to the wrong base be told apart by its path.
        FNetworkTool::setBaseHost(m_backend->baseUrl());
        qputenv("VELQO_TRANSLATE_BASE", m_backend->baseUrl().toUtf8());
        qputenv("VELQO_TRANSLATE_LOCAL_BASE", m_backend->baseUrl().toUtf8() + "/local");
    }
    void cleanup() {
        // Toasts of failed calls settle before the next case.
        TestHelpers::drainMainQueue(300);
        // Deleted after the wait, so late replies still find their server, and before the next
        // case, so its request list starts empty.
        delete m_backend;
        m_backend = nullptr;
    }

    void serverModeUploadsAndShowsThePicture() {
        ScreenTool &tool = ScreenTool::shared();
        tool.modeType = 1;
        // The reply's picture differs from the sent one in size and colour, so a tool that simply
        // handed back its input would fail.
        QImage translated(30, 20, QImage::Format_RGB32);
        translated.fill(Qt::blue);
        m_backend->replySuccess(
            kUpload,
            QJsonObject{{"error_code", 0}, {"data", QJsonObject{{"pasteImg", TestHelpers::pngBase64(translated)}}}});
        Reports r;
        watch(tool, r);
        QImage sent(200, 100, QImage::Format_RGB32);
        sent.fill(Qt::white);
        tool.translate(sent);
        QVERIFY(TestHelpers::waitUntil([&] { return r.count() > 0; }));
        // waitUntil stops at the first report; this gives a duplicate time to arrive before the
        // count is checked.
        TestHelpers::drainMainQueue();
        QCOMPARE(r.count(), 1);
        QCOMPARE(r.pictures.at(0).size(), QSize(30, 20));
        QCOMPARE(r.pictures.at(0).pixelColor(5, 5), QColor(Qt::blue));
        const auto requests = m_backend->requestsTo(kUpload);
        QCOMPARE(requests.size(), 1);
        const auto &q = requests.at(0).query;
        // The rules test covers how the address is built; here the query is read as the server
        // received it, after the network layer has handled it.
        QCOMPARE(q.queryItemValue("from"), "auto");
        QCOMPARE(q.queryItemValue("to"), "zh");
        QCOMPARE(q.queryItemValue("paste"), "1");
        QCOMPARE(q.queryItemValue("type"), "13");
        const auto parts = requests.at(0).parts();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.at(0).name, "file");
        QCOMPARE(parts.at(0).contentType, "image/jpeg");
    }

    // An empty expected message stands for "some text, whichever": a 500 page and an empty body
    // carry no wording of their own, but the user must still be told something. Where the backend
    // gives a reason, it has to arrive unchanged.
    void serverFailuresEndTheRunWithAMessage_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("time-out code")
            << 200
            << QJsonDocument(
                   FakeBackend::envelope(true, "ok", QJsonObject{{"error_code", 2}, {"error_msg", "x"}}))
                   .toJson()
            << "翻译超时，请重试";
        QTest::newRow("backend refuses")
            << 200 << QJsonDocument(FakeBackend::envelope(false, "额度不足", QJsonValue())).toJson()
            << "额度不足";
        QTest::newRow("server error page") << 500 << QByteArray("<html>oops</html>") << "";
        QTest::newRow("empty reply") << 200 << QByteArray() << "";
    }
    void serverFailuresEndTheRunWithAMessage() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        ScreenTool &tool = ScreenTool::shared();
        tool.modeType = 1;
        // The body is sent as raw bytes, so the rows can include replies that are not JSON at all.
        m_backend->replyRaw(kUpload, status, body);
        Reports r;
        watch(tool, r);
        QImage sent(50, 50, QImage::Format_RGB32);
        sent.fill(Qt::white);
        tool.translate(sent);
        QVERIFY(TestHelpers::waitUntil([&] { return r.count() > 0; }));
        TestHelpers::drainMainQueue();
        QCOMPARE(r.count(), 1);
        QCOMPARE(r.messages.size(), 1);
        if (message.isEmpty())
            QVERIFY2(!r.messages.at(0).isEmpty(), "a failed upload says so");
        else
            QCOMPARE(r.messages.at(0), message);
    }

    // A backend that never answers: the run ends at the client's deadline with the reason, so
    // "翻译中。。。" does not stay.
    void aServerThatNeverAnswersEndsTheRun() {
        ScreenTool &tool = ScreenTool::shared();
        tool.modeType = 1;
        m_backend->hang(kUpload);
        // Shortened to 300 ms so the case does not sit out the real time-out; the 10 seconds below
        // are only an upper limit for the wait.
        FNetworkTool::shared().setRequestDeadline(300);
        Reports r;
        watch(tool, r);
        QImage sent(50, 50, QImage::Format_RGB32);
        sent.fill(Qt::white);
        tool.translate(sent);
        const bool ended = TestHelpers::waitUntil([&] { return r.count() > 0; }, 10000);
        // Put back before the check, because a failing QVERIFY returns from the function at once
        // and would leave the shared client with the 300 ms deadline for later cases.
        FNetworkTool::shared().setRequestDeadline(FNetworkTool::kRequestTimeoutMs);
        QVERIFY(ended);
        TestHelpers::drainMainQueue();
        QCOMPARE(r.messages, QStringList{"翻译超时，请重试"});
        QCOMPARE(r.pictures.size(), 0);
    }

    // Starts a second run while the first is still waiting, as when a user picks again before the
    // reply is there.
    void aLaterRunTakesOverTheReplies() {
        ScreenTool &tool = ScreenTool::shared();
        tool.modeType = 1;
        QImage translated(10, 10, QImage::Format_RGB32);
        translated.fill(Qt::green);
        m_backend->replySuccess(
            kUpload,
            QJsonObject{{"error_code", 0}, {"data", QJsonObject{{"pasteImg", TestHelpers::pngBase64(translated)}}}});
        QImage sent(50, 50, QImage::Format_RGB32);
        sent.fill(Qt::white);
        Reports first;
        watch(tool, first);
        tool.translate(sent);
        // The callbacks are replaced before the second translate(), so the two counts at the end
        // catch both mistakes: a reply of the first run sent to its old callbacks makes first 1,
        // and one sent to the current callbacks makes second 2.
        Reports second;
        watch(tool, second);
        tool.translate(sent);
        // Both uploads must have arrived, otherwise the test could pass just because the first
        // request was never made. The extra 200 ms then give the older reply time to come in.
        QVERIFY(TestHelpers::waitUntil(
            [&] { return m_backend->requestsTo(kUpload).size() == 2 && second.count(); }));
        TestHelpers::drainMainQueue(200);
        QCOMPARE(first.count(), 0);
        QCOMPARE(second.count(), 1);
    }

    void onDeviceDrawsEachTranslationOverItsLine() {
        ScreenTool &tool = ScreenTool::shared();
        tool.modeType = 0;
        // The third value is the key used for recognising the text and the fourth the one used in
        // the address: en and zh give /translation_en_zh.
        tool.setLeftModel({"Y", "英文", "en-US", "en"});
        tool.setRightModel({"Z", "中文", "zh", "zh"});
        QStringList texts;
        // Records what arrives for each line, so the texts can be checked after recognition and
        // clean-up together. It has no /local prefix, so the main base is expected here.
        m_backend->setHandler("/translation_en_zh", [&texts](const FakeBackend::Request &req) {
            texts.append(req.json().value("text").toString());
            return FakeBackend::Reply{200, QJsonDocument(QJsonObject{{"translated_text", "译文"}}).toJson()};
        });
        // The first and last lines carry the double blank and the backslash that the clean-up
        // removes; the middle one has nothing to clean.
        const ScreenPicture p = ScreenPicture::draw(
            QSize(600, 200), {"Open the settings,  then save", "Press the hot key", "It\\'s translated"}, 18,
            48);
        Reports r;
        watch(tool, r);
        tool.translate(p.image);
        // Real text recognition runs here, hence a limit of a minute where the server cases use
        // the default.
        QVERIFY(TestHelpers::waitUntil([&] { return r.count() > 0; }, 60000));
        TestHelpers::drainMainQueue();
        QCOMPARE(r.messages, QStringList());
        QCOMPARE(r.pictures.size(), 1);
        // Requests for separate lines may arrive in any order, so the texts are compared sorted.
        texts.sort();
        QCOMPARE(texts, QStringList({"It's translated", "Open the settings,then save", "Press the hot key"}));
        const QImage out = r.pictures.at(0);
        for (const QRect &line : p.lineRects)
            QVERIFY2(TestHelpers::redPixelsIn(out, line) > 20, "the translation is drawn over its line");
        // A strip at the bottom without text must stay free of red; otherwise a picture painted
        // all over would pass the check above.
        QCOMPARE(TestHelpers::redPixelsIn(out, QRect(0, 170, 600, 30)), 0);
    }

    // Two ways a run could wait forever: no line to send, so no reply ever comes, and replies that
    // all fail. Both must still end in one picture and no message.
    void onDeviceRunsAlwaysEnd_data() {
        QTest::addColumn<bool>("withText");
        QTest::addColumn<int>("replyStatus");
        QTest::newRow("no text at all") << false << 200;
        QTest::newRow("line replies fail") << true << 500;
    }
    void onDeviceRunsAlwaysEnd() {
        QFETCH(bool, withText);
        QFETCH(int, replyStatus);
        ScreenTool &tool = ScreenTool::shared();
        tool.modeType = 0;
        tool.setLeftModel({"Y", "英文", "en-US", "en"});
        tool.setRightModel({"Z", "中文", "zh", "zh"});
        m_backend->replyRaw("/translation_en_zh", replyStatus, "not json");
        const ScreenPicture p = ScreenPicture::draw(
            QSize(400, 120), withText ? QStringList{"Hello there"} : QStringList{}, 18, 40);
        Reports r;
        watch(tool, r);
        tool.translate(p.image);
        QVERIFY(TestHelpers::waitUntil([&] { return r.count() > 0; }, 60000));
        TestHelpers::drainMainQueue();
        QCOMPARE(r.count(), 1);
        QCOMPARE(r.pictures.size(), 1);
        // Without text nothing is sent; with one line exactly one request goes out, so a failed
        // line is not tried again.
        QCOMPARE(m_backend->requestsTo("/translation_en_zh").size(), withText ? 1 : 0);
    }

    // The recogniser's engines are held while a part of the feature is open (the page, a picking
    // session) and let go when the last part closes; opening again brings them back.
    void recognizerEnginesLiveWhileTheFeatureIsOpen() {
        ScreenTool &tool = ScreenTool::shared();
        tool.modeType = 0;
        tool.setLeftModel({"Y", "英文", "en-US", "en"});
        TextRecognizer &recognizer = TextRecognizer::shared();
        const QString packs = QStringLiteral("eng");
        // Earlier cases may have left engines in the shared recogniser; without this the first
        // wait could succeed on one of those.
        recognizer.releaseEngines();
        // Only the addresses of these two serve, as identities of the parts that hold the feature
        // open; their values are never read.
        int page = 0;
        int picking = 0;
        tool.featureOpened(&page);
        tool.featureOpened(&picking);
        // Preparing happens in the background, so the test has to wait for it. Two openings still
        // give a single engine.
        QVERIFY(TestHelpers::waitUntil([&] { return recognizer.idleEngines(packs) == 1; }, 60000));
        tool.featureClosed(&picking);
        // Holders are tracked by address and not merely counted: with a plain counter, two
        // openings and two closings would reach 0 and drop the engine under the open page.
        tool.featureClosed(&picking); // closing twice lets nothing go while the page is open
        QCOMPARE(recognizer.idleEngines(packs), 1);
        tool.featureClosed(&page);
        // No wait here: the engines have to be gone by the time the last featureClosed() returns.
        QCOMPARE(recognizer.idleEngines(packs), 0);

        tool.featureOpened(&picking);
        QVERIFY(TestHelpers::waitUntil([&] { return recognizer.idleEngines(packs) == 1; }, 60000));
        // A region read while the feature is open is read on the prepared engine.
        const ScreenPicture p = ScreenPicture::draw(QSize(400, 120), {"Press the hot key"}, 18, 40);
        const auto read = recognizer.recognize(p.image, packs);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.lines.size(), 1);
        QCOMPARE(read.lines.first().text, QStringLiteral("Press the hot key"));
        // Still one: the read borrowed the prepared engine and gave it back, and did not leave a
        // second one behind.
        QCOMPARE(recognizer.idleEngines(packs), 1);
        tool.featureClosed(&picking);
        QCOMPARE(recognizer.idleEngines(packs), 0);
    }
};

VELQO_TEST(TestScreenTool)
#include "TestScreenTool.moc"
