#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "core/AIInterviewModel.h"
#include "core/DocumentTranslationModel.h"
#include "core/HomeItemStyle.h"
#include "core/LanguageListModel.h"
#include "core/MeetingSettingsModel.h"
#include "core/PictureHistoryModel.h"
#include "core/SystemSysSwitchModel.h"
#include "core/TranslateSettingModel.h"
#include "core/UserBaseModel.h"
#include "support/TestRegistry.h"

namespace {

QJsonValue parse(const char *json) {
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}

// Encodes, sends the JSON through its text form (as the defaults file does) and decodes.
template <typename R> std::optional<R> roundTrip(const R &r) {
    const QByteArray text = QJsonDocument(r.toJson()).toJson();
    return R::fromJson(QJsonDocument::fromJson(text).object());
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultMeetingSettingsEncoding() {
        const QJsonObject o = MeetingSettingsModel::defaultModel().toJson();
        QCOMPARE(o.value("layout"), QJsonValue(0));
        QCOMPARE(o.value("backgroundColor"), QJsonValue("#1D1E1F"));
        QCOMPARE(o.value("mine"), o.value("other"));
        const QJsonObject party = o.value("mine").toObject();
        QCOMPARE(party, parse("{'speakerName':'','fontSize':16,'displayMode':2,'originalTextColor':'#DEDEDE',"
                              "'translationTextColor':'#77B971'}")
                            .toObject());
    }

    void defaultTranslateSettingEncoding() {
        QCOMPARE(TranslateSettingModel::defaultModel().toJson(),
                 parse("{'isMicRelay':false,'fontSize':12,'isShowBilingual':2,'backgroundColor':'#1D1E1F',"
                       "'originalTextColor':'#DEDEDE','translationTextColor':'#DEDEDE','subtitleLines':1}")
                     .toObject());
    }

    void recordsSurviveTheirStoredForm() {
        MeetingSettingsModel meeting;
        meeting.layout = MeetingSubtitleLayout::vertical;
        meeting.other.displayMode = MeetingSubtitleDisplayMode::sourceOnly;
        meeting.other.speakerName = QStringLiteral("对方");
        QCOMPARE(roundTrip(meeting), std::optional(meeting));

        TranslateSettingModel setting{true, 20, 0, "#000000", "#FFFFFF", "#77B971", 3};
        QCOMPARE(roundTrip(setting), std::optional(setting));

        PictureHistoryModel pic{1718000000.25,  "1718000000.25", "2024-06-10 14:13:20",
                                "AAAA\r\nBBBB", "CCCC",          "你好",
                                "hello",        "中文",          "英文"};
        QCOMPARE(roundTrip(pic), std::optional(pic));

        DocumentTranslationModel doc{
            1718000000.5, "a.docx", "2024-06-10 14:13:20", "a.docx",         0,
            "中文",       "英文",   "12",                  "Succeeded",           "/home/u/a.docx", "https://files.example/a.docx"};
        QCOMPARE(roundTrip(doc), std::optional(doc));

        SystemSysSwitchModel sw{2, 1, 0, 5};
        QCOMPARE(roundTrip(sw), std::optional(sw));

        AIInterviewModel interview{QStringLiteral("产品经理"), 1, 0, 2};
        QCOMPARE(roundTrip(interview), std::optional(interview));
        QCOMPARE(interview.toJson().keys(),
                 QStringList({"antoAnswerType", "generateAnswerType", "modelType", "positioname"}));

        const LanguageListModel lang{"Y", "英语", "en-US", "en"};
        const auto back = roundTrip(lang);
        QVERIFY(back);
        QCOMPARE(back->translationKey, QStringLiteral("en"));
        QCOMPARE(back->originalKey, QStringLiteral("en-US"));
    }

    void switchesFromTheReplyAreLenient_data() {
        QTest::addColumn<QJsonValue>("result");
        QTest::addColumn<int>("gjModel");
        QTest::addColumn<int>("txtModel");
        QTest::newRow("all given") << parse("{'gjModel':2,'huaweiOpen':1,'marketPage':1,'txtModel':3}") << 2
                                   << 3;
        QTest::newRow("gjModel missing") << parse("{'huaweiOpen':1,'txtModel':1}") << 0 << 1;
        QTest::newRow("null and text") << parse("{'gjModel':null,'txtModel':'4'}") << 0 << 4;
        QTest::newRow("not an object") << QJsonValue("x") << 0 << 0;
    }

    void switchesFromTheReplyAreLenient() {
        QFETCH(QJsonValue, result);
        QFETCH(int, gjModel);
        QFETCH(int, txtModel);
        const SystemSysSwitchModel m = SystemSysSwitchModel::fromReply(result);
        QCOMPARE(m.gjModel, gjModel);
        QCOMPARE(m.txtModel, txtModel);
    }

    void profileFromTheReply_data() {
        QTest::addColumn<QJsonValue>("result");
        QTest::addColumn<bool>("fetched");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("avatarAddress");
        QTest::newRow("numeric id, avatar")
            << parse("{'id':42,'avatar':'https://a/b.png','nickName':'n'}") << true << "42"
            << "https://a/b.png";
        QTest::newRow("text id, no avatar") << parse("{'id':'u7','mobile':'13900000000'}") << true << "u7"
                                            << "";
        QTest::newRow("no id") << parse("{'nickName':'n','avatar':'x'}") << false << ""
                               << "x";
        QTest::newRow("empty id") << parse("{'id':''}") << false << ""
                                  << "";
        QTest::newRow("null id") << parse("{'id':null}") << false << ""
                                 << "";
        QTest::newRow("result is a list") << QJsonValue(QJsonArray{1}) << false << ""
                                          << "";
        QTest::newRow("result is text") << QJsonValue("ok") << false << ""
                                        << "";
    }

    void profileFromTheReply() {
        QFETCH(QJsonValue, result);
        QFETCH(bool, fetched);
        QFETCH(QString, userId);
        QFETCH(QString, avatarAddress);
        const UserBaseModel lenient = UserBaseModel::fromReply(result);
        QCOMPARE(lenient.userId, userId);
        QCOMPARE(lenient.avatarAddress, avatarAddress);
        QCOMPARE(UserBaseModel::fromFetchedResult(result).has_value(), fetched);
        if (fetched) {
            // The stored form names the members avatarAddress and userId, never avatar and id.
            const QJsonObject stored = UserBaseModel::fromFetchedResult(result)->toJson();
            QCOMPARE(stored.keys(), QStringList({"account", "agoraId", "avatarAddress", "hasPassword",
                                                 "mobile", "nickName", "userId"}));
            QCOMPARE(stored.value("userId"), QJsonValue(userId));
        }
    }

    void homeTiles_data() {
        QTest::addColumn<HomeItemStyle>("style");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("background");
        QTest::addColumn<int>("index");
        QTest::newRow("tscy") << HomeItemStyle::tscy << "同声传译"
                              << "home_tscy"
                              << "tscy_bg" << 0;
        QTest::newRow("aims: icon differs from its name") << HomeItemStyle::aims << "面试翻译"
                                                          << "home_msfy"
                                                          << "" << 15;
        QTest::newRow("ejfy shares yyssfy's icon") << HomeItemStyle::ejfy << "耳机翻译"
                                                   << "home_yyssfy"
                                                   << "" << 14;
        QTest::newRow("yysb shares yythtc's icon") << HomeItemStyle::yysb << "语音识别"
                                                   << "home_yythtc"
                                                   << "" << 13;
        QTest::newRow("lxkf") << HomeItemStyle::lxkf << "联系客服"
                              << "home_lxkf"
                              << "lxkf_bg" << 0;
        QTest::newRow("tpfy") << HomeItemStyle::tpfy << "图片翻译(免费)"
                              << "home_tpfy"
                              << "tpfy_bg" << 6;
        QTest::newRow("yyssfy") << HomeItemStyle::yyssfy << "应用实时翻译(耳机)"
                                << "home_yyssfy"
                                << "" << 1;
        QTest::newRow("hyfy") << HomeItemStyle::hyfy << "会议翻译"
                              << "home_hyfy"
                              << "" << 16;
    }

    void homeTiles() {
        QFETCH(HomeItemStyle, style);
        QFETCH(QString, title);
        QFETCH(QString, image);
        QFETCH(QString, background);
        QFETCH(int, index);
        const HomeItemModel m = itemModel(style);
        QCOMPARE(m.titleStr, std::optional(title));
        QCOMPARE(m.imageStr, std::optional(image));
        QCOMPARE(m.bgImgStr, background);
        QCOMPARE(m.index, index);
    }

    void everyTileHasTitleIconAndNoSubtitle() {
        const QList<HomeItemStyle> all = allHomeItemStyles();
        QCOMPARE(all.size(), 24);
        QCOMPARE(all.first(), HomeItemStyle::cjtc);
        QCOMPARE(all.last(), HomeItemStyle::hyfy);
        QSet<QString> titles;
        for (HomeItemStyle s : all) {
            const HomeItemModel m = itemModel(s);
            QVERIFY(m.titleStr && !m.titleStr->isEmpty());
            QVERIFY(m.imageStr && !m.imageStr->isEmpty());
            QCOMPARE(m.subtileStr, QString());
            titles.insert(*m.titleStr);
        }
        QCOMPARE(titles.size(), 24);
    }
};

VELQO_TEST(TestRecords)
#include "TestRecords.moc"
