/*
 * Checks the home screen's decisions as plain functions, without showing a window: where a banner,
 * sidebar index or tile leads, how a start-up reply becomes stored entries, when a version notice
 * is presented, how the carousel pages, and what counts as a quick tap, a captcha ticket or a
 * usable picture translation. A function ending in _data fills a table, and Qt Test runs the
 * function of the same name without that ending once per row. The two share nothing but the column
 * names and types, so both sides must change together. The picture test also writes files, in
 * temporary folders that go away with their objects.
 */
#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "core/ChatCaptchaMessage.h"
#include "core/PictureHistoryPictures.h"
#include "core/VersionAlertRule.h"
#include "home/BannerPager.h"
#include "home/HomeNavigation.h"
#include "home/HomeStartupReplies.h"
#include "core/PictureTranslationReply.h"
#include "home/QuickTapCounter.h"
#include "support/TestRegistry.h"

using Nav = HomeNavigation;
// Qt Test stores column values by metatype, so these enums must be declared as metatypes before a
// data table uses them in addColumn and QFETCH.
Q_DECLARE_METATYPE(Nav::BannerAction)
Q_DECLARE_METATYPE(Nav::Page)

// The widget-free rules of the home screen.
class TestHomeRules : public QObject {
    Q_OBJECT

    static QJsonObject entry(const QString &name, int isHeight, const QString &key) {
        // The entry's own local of 9 differs from every flag in the naming table, so a result that
        // kept it instead of the envelope's value would fail.
        return {{"area", "eastasia"}, {"enName", "n"}, {"isHeight", isHeight}, {"name", name},
                {"platform", 1},      {"target", 2},   {"local", 9},           {"key", key}};
    }

    // isForce defaults to false because the gate test varies the version and enable alone; the
    // shape test passes it explicitly.
    static VersionModel version(const QString &v, bool enable, bool isForce = false) {
        VersionModel m;
        m.version = v;
        m.enable = enable;
        m.isForce = isForce;
        return m;
    }

private Q_SLOTS:
    void bannerDispatch_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<Nav::BannerAction>("action");
        // The rows with none sit right beside the acting types (0 and 3 around 1 and 2, 10 and 12
        // around 11), which pins the choice to exact values rather than ranges.
        QTest::newRow("0") << 0 << Nav::BannerAction::none;
        QTest::newRow("1 opens") << 1 << Nav::BannerAction::openWebAddress;
        QTest::newRow("2 opens") << 2 << Nav::BannerAction::openWebAddress;
        QTest::newRow("3") << 3 << Nav::BannerAction::none;
        QTest::newRow("10") << 10 << Nav::BannerAction::none;
        QTest::newRow("11 chat") << 11 << Nav::BannerAction::openChatWindow;
        QTest::newRow("12") << 12 << Nav::BannerAction::none;
        QTest::newRow("-1") << -1 << Nav::BannerAction::none;
    }
    void bannerDispatch() {
        QFETCH(int, type);
        QFETCH(Nav::BannerAction, action);
        QCOMPARE(Nav::bannerAction(type), action);
    }

    void sidebarIndexes_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<Nav::Page>("page");
        // replaces is separate from the page: 2 and 4 have no page but still replace the current
        // one, which leaves the content empty, while 7 has one and leaves the current page in
        // place.
        QTest::addColumn<bool>("replaces");
        QTest::newRow("0 tools") << 0 << Nav::Page::tools << true;
        QTest::newRow("1 account") << 1 << Nav::Page::account << true;
        QTest::newRow("2 none") << 2 << Nav::Page::none << true;
        QTest::newRow("3 settings") << 3 << Nav::Page::settings << true;
        QTest::newRow("4 none") << 4 << Nav::Page::none << true;
        QTest::newRow("5 update") << 5 << Nav::Page::update << true;
        QTest::newRow("7 sign-out") << 7 << Nav::Page::signOutConfirmation << false;
    }
    void sidebarIndexes() {
        QFETCH(int, index);
        QFETCH(Nav::Page, page);
        QFETCH(bool, replaces);
        QCOMPARE(Nav::pageAt(index), page);
        QCOMPARE(Nav::replacesPage(index), replaces);
    }

    void tilePositions() {
        QCOMPARE(Nav::commonFeatureAt(0), Nav::Feature::liveSubtitles);
        QCOMPARE(Nav::commonFeatureAt(5), Nav::Feature::mobileNotice);
        QCOMPARE(Nav::commonFeatureAt(8), Nav::Feature::meeting);
        // Position 8 still has a feature, but 9 and -1 give an empty result, so a caller has to
        // test it before use.
        QVERIFY(!Nav::commonFeatureAt(9));
        QVERIFY(!Nav::commonFeatureAt(-1));
        for (int p : {0, 1, 2})
            QCOMPARE(Nav::moreItemAt(p), Nav::Feature::mobileNotice);
        QCOMPARE(Nav::moreItemAt(3), Nav::Feature::contact);
        // The argument tells whether the AI panel is docked; the window tests expect the same two
        // widths on screen.
        QCOMPARE(Nav::mainWindowWidth(true), 1300);
        QCOMPARE(Nav::mainWindowWidth(false), 1000);
    }

    // "local" at the envelope's top level names the isHeight-1 entries and marks every entry;
    // keys are stored as they came.
    void serviceEntryNaming_data() {
        QTest::addColumn<QJsonValue>("local");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("nodeName");
        // Undefined marks a key to leave out: the test body then inserts nothing into the
        // envelope.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 0 << "中国大陆通用节点";
        QTest::newRow("0") << QJsonValue(0) << 0 << "中国大陆通用节点";
        QTest::newRow("1") << QJsonValue(1) << 1 << "港澳台通用节点";
        // Zero or not decides the name, but the number itself is stored as it came, so 2 stays 2
        // and is not reduced to 1.
        QTest::newRow("2") << QJsonValue(2) << 2 << "港澳台通用节点";
        // A string is not converted to a number, so "1" counts as 0 and gives the same name as a
        // missing key.
        QTest::newRow("text is not a number") << QJsonValue("1") << 0 << "中国大陆通用节点";
    }
    void serviceEntryNaming() {
        QFETCH(QJsonValue, local);
        QFETCH(int, flag);
        QFETCH(QString, nodeName);
        QJsonObject envelope{{"isSucceed", "true"},
                             {"result", QJsonArray{entry("A", 1, "CIPHER1"), entry("B", 0, "CIPHER2")}}};
        if (!local.isUndefined())
            envelope.insert("local", local);
        const QList<SecretListModel> list = HomeStartupReplies::serviceEntries(envelope);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].name, nodeName);
        // With isHeight 0 the entry keeps its own name, although its local is still overwritten by
        // the envelope's.
        QCOMPARE(list[1].name, QString("B"));
        QCOMPARE(list[0].local, flag);
        QCOMPARE(list[1].local, flag);
        QCOMPARE(list[0].encryptedKey, QString("CIPHER1"));
        QCOMPARE(list[0].toJson().value("key").toString(), QString("CIPHER1"));
        // A result that is not an array gives an empty list instead of a half-filled entry.
        QVERIFY(HomeStartupReplies::serviceEntries(QJsonObject{{"result", "x"}}).isEmpty());
    }

    // enable and a newer version, segment by segment.
    void homeVersionGate_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("enable");
        QTest::addColumn<bool>("presents");
        // Segments compare as numbers: 10 is above 9, while a text comparison would put "1.2.10"
        // before "1.2.9".
        QTest::newRow("1.2.10 vs 1.2.9") << "1.2.10"
                                         << "1.2.9" << true << true;
        QTest::newRow("disabled") << "1.2.10"
                                  << "1.2.9" << false << false;
        QTest::newRow("equal") << "1.1.5"
                               << "1.1.5" << true << false;
        // The first differing segment decides: 2 is below 3, so the 10 after it no longer counts.
        QTest::newRow("1.2.10 vs 1.3.0 is older") << "1.2.10"
                                                  << "1.3.0" << true << false;
        QTest::newRow("2.0 vs 1.9.9") << "2.0"
                                      << "1.9.9" << true << true;
        // A server version that cannot be read is not newer, whereas an unreadable running version
        // ranks below even 0.0.1, so that the update is still offered.
        QTest::newRow("unreadable server") << "abc"
                                           << "1.0.0" << true << false;
        QTest::newRow("unreadable running") << "0.0.1"
                                            << "dev" << true << true;
    }
    void homeVersionGate() {
        QFETCH(QString, server);
        QFETCH(QString, running);
        QFETCH(bool, enable);
        QFETCH(bool, presents);
        QCOMPARE(VersionAlertRule::homePresents(version(server, enable), running), presents);
    }

    void versionAlertShape() {
        using S = VersionAlertRule::Shape;
        const auto shape = [](const VersionModel &m) { return VersionAlertRule::shape(m, "1.0.0"); };
        const auto same = [](S a, S b) {
            return a.closeShown == b.closeShown && a.backdropTakesClicks == b.backdropTakesClicks;
        };
        // The pairs read closeShown, then backdropTakesClicks. For a version that is not newer,
        // enable and isForce have no say. For a newer one they act independently: isForce hides
        // the close control, and a notice that is not enabled lets the backdrop take clicks.
        QVERIFY(same(shape(version("1.0.0", false, true)), S{true, false})); // not newer
        QVERIFY(same(shape(version("1.0.1", true, false)), S{true, false}));
        QVERIFY(same(shape(version("1.0.1", false, false)), S{true, true}));
        QVERIFY(same(shape(version("1.0.1", true, true)), S{false, false}));
        QVERIFY(same(shape(version("1.0.1", false, true)), S{false, true}));
    }

    void bannerPager_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("previous"); // -1: does not move
        QTest::addColumn<int>("next");
        QTest::newRow("empty") << 0 << 0 << -1 << -1;
        QTest::newRow("one") << 0 << 1 << -1 << -1;
        QTest::newRow("first of three wraps back") << 0 << 3 << 2 << 1;
        QTest::newRow("last of three wraps on") << 2 << 3 << 1 << 0;
        // The index is clamped before the step: 4 of 2 becomes 1, the last banner, from which back
        // is 0 and on wraps to 0 as well.
        QTest::newRow("stale index clamps") << 4 << 2 << 0 << 0;
    }
    void bannerPager() {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, previous);
        QFETCH(int, next);
        QCOMPARE(BannerPager::previous(index, count).value_or(-1), previous);
        QCOMPARE(BannerPager::next(index, count).value_or(-1), next);
        QCOMPARE(BannerPager::clamp(4, 2), 1);
        // An empty carousel clamps to 0, which is no valid position there, so the count must be
        // checked before the index is used.
        QCOMPARE(BannerPager::clamp(3, 0), 0);
    }

    void quickTaps() {
        QuickTapCounter c;
        int a = 0, b = 0;
        // The taps fall at 10.0, 10.9, 11.8 and 12.7. The limit applies to the gap between two
        // taps, not to the whole run, so the fifth at 13.5 completes it 3.5 seconds after the
        // first.
        for (int i = 0; i < 4; ++i)
            QVERIFY(!c.tap(&a, 10.0 + i * 0.9));
        QVERIFY(c.tap(&a, 13.5)); // fifth within a second of the fourth
        // A completed run resets the count to 0, so the next tap begins a new run instead of
        // firing again.
        QCOMPARE(c.count(), 0);
        // A pause of more than a second, or another target, starts again at 1.
        QVERIFY(!c.tap(&a, 20.0));
        // 1.1 seconds after the last tap the run is broken, but this tap already counts as the
        // first of the next.
        QVERIFY(!c.tap(&a, 21.1));
        QCOMPARE(c.count(), 1);
        QVERIFY(!c.tap(&b, 21.2));
        QCOMPARE(c.count(), 1);
    }

    void captchaMessage_data() {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("ticket"); // empty: not acted on
        const auto msg = [](const QJsonValue &type, const QJsonValue &data) {
            return QJsonValue(QJsonObject{{"type", type}, {"data", data}});
        };
        QTest::newRow("success") << msg("success", QJsonObject{{"validate", "T1"}}) << "T1";
        // The rows from here on break one requirement at a time: validate must be present and a
        // string, type must be success, data must be an object, and so must the body.
        QTest::newRow("no validate") << msg("success", QJsonObject{}) << "";
        QTest::newRow("numeric validate") << msg("success", QJsonObject{{"validate", 5}}) << "";
        QTest::newRow("failure type") << msg("captchaFailure", QJsonObject{{"validate", "T"}}) << "";
        QTest::newRow("data not an object") << msg("success", "T") << "";
        QTest::newRow("plain text") << QJsonValue("success") << "";
    }
    void captchaMessage() {
        QFETCH(QJsonValue, body);
        QFETCH(QString, ticket);
        // value_or turns a missing ticket into the empty string that the table uses for messages
        // not acted on.
        QCOMPARE(ChatCaptchaMessage::validateTicket(body).value_or(QString()), ticket);
        QVERIFY(!ChatCaptchaMessage::describeKind(body).contains("T1"));
    }

    void captchaSenderMustBeTheChatPage() {
        const QUrl chat("https://chat.example.com/visitor?id=1");
        QVERIFY(ChatCaptchaMessage::isFromChatPage(QUrl("https://chat.example.com/other"), chat));
        // Host case is ignored, and 443 equals no port because it is the default for https.
        // Scheme, host and port decide; path and query do not.
        QVERIFY(ChatCaptchaMessage::isFromChatPage(QUrl("https://CHAT.example.com:443/"), chat));
        QVERIFY(!ChatCaptchaMessage::isFromChatPage(QUrl("http://chat.example.com/"), chat));
        QVERIFY(!ChatCaptchaMessage::isFromChatPage(QUrl("https://evil.example.com/"), chat));
        QVERIFY(!ChatCaptchaMessage::isFromChatPage(QUrl("https://chat.example.com:8443/"), chat));
        // Without a configured chat page there is nothing to match, so even this sender is
        // refused.
        QVERIFY(!ChatCaptchaMessage::isFromChatPage(QUrl("https://chat.example.com/"), QUrl()));
    }

    void pictureRequestAndRecord() {
        const LanguageListModel from{"Y", "英语", "en-US", "en"};
        const LanguageListModel to{"Z", "中文", "zh-CN", "zh"};
        // The two languages use different codes: from sends its third value, en-US, and to its
        // fourth, zh.
        QCOMPARE(PictureTranslationReply::path(from, to),
                 QString("/api/Translation/BaiduTanslation?from=en-US&to=zh&paste=1&type=5"));
        QCOMPARE(PictureTranslationReply::errorText(QJsonObject{{"error_code", 0}}), std::nullopt);
        QCOMPARE(PictureTranslationReply::errorText(QJsonObject{{"error_code", 69}, {"error_msg", "bad"}}),
                 QString("bad"));

        const auto pngOf = [](QSize size, QColor color) {
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(color);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            return png;
        };
        // Different sizes and colours let the two stored pictures be told apart when they are read
        // back.
        const QByteArray sent = pngOf(QSize(60, 40), Qt::red); // the chosen file
        const QByteArray png = pngOf(QSize(30, 20), Qt::blue);
        const QJsonObject result{{"error_code", 0},
                                 {"data", QJsonObject{{"pasteImg", QString::fromLatin1(png.toBase64())},
                                                      {"sumSrc", "hi"},
                                                      {"sumDst", "你好"}}}};
        // The record keeps seconds with a fraction: 1700000000250 ms is 1700000000.25, which a
        // double holds exactly, so the number and its text can be compared without tolerance.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1700000000250);
        QTemporaryDir folder;
        const auto record = PictureTranslationReply::record(result, sent, from, to, now, folder.path());
        QVERIFY(record);
        QCOMPARE(record->timeStr, 1700000000.25);
        QCOMPARE(record->title, QString("1700000000.25"));
        QCOMPARE(record->time, now.toString("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(record->sourceText, QString("hi"));
        QCOMPARE(record->resultText, QString("你好"));
        QCOMPARE(record->form, QString("英语"));
        QCOMPARE(record->to, QString("中文"));
        // The pictures are in the record's files, not in the record.
        QCOMPARE(record->newImgage, QString());
        const QImage translated =
            PictureHistoryPictures::read(folder.path(), *record, PictureHistoryPictures::Side::translated);
        QCOMPARE(translated.size(), QSize(30, 20));
        // The tolerance allows for a picture format that does not keep colours exactly.
        QVERIFY(std::abs(translated.pixelColor(1, 1).blue() - 255) < 12);
        QCOMPARE(
            PictureHistoryPictures::read(folder.path(), *record, PictureHistoryPictures::Side::source).size(),
            QSize(60, 40));

        // No usable translated picture: no record, no files.
        QTemporaryDir none;
        QVERIFY(!PictureTranslationReply::record(
            QJsonObject{{"error_code", 0}, {"data", QJsonObject{{"pasteImg", "!!"}}}}, sent, from, to, now,
            none.path()));
        // The sent picture was valid, so the empty folder shows that it is not left behind when
        // the translated one cannot be used.
        QVERIFY(QDir(none.path()).isEmpty());
    }
};

VELQO_TEST(TestHomeRules)
#include "TestHomeRules.moc"
