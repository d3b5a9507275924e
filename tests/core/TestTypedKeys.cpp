#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "core/AIInterviewModel.h"
#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "core/DocumentTranslationModel.h"
#include "core/LanguageListModel.h"
#include "core/MeetingSettingsModel.h"
#include "core/PictureHistoryModel.h"
#include "core/SystemSysSwitchModel.h"
#include "core/TranslateSettingModel.h"
#include "core/UserBaseModel.h"
#include "platform/defaults/UserDefaults.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {

// JSON written with single quotes, readable in a C++ string.
QByteArray j(const char *text) {
    return QByteArray(text).replace('\'', '"');
}

QJsonObject storedFile() {
    UserDefaults::standard().flush();
    QFile f(UserDefaults::standard().filePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

UserBaseModel profile(const QString &userId) {
    UserBaseModel p;
    p.userId = userId;
    p.nickName = QStringLiteral("n");
    return p;
}

} // namespace

class TestTypedKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { TestHelpers::resetUserDefaults(); }

    void plainValuesAndRecordsAreStoredInTheirOwnForms() {
        Defaults::set(DefaultsKeys::aiChatFlag(), false);
        Defaults::set(DefaultsKeys::hostChannelSeletctType(), 3);
        Defaults::set(DefaultsKeys::hostChannelSeletctHost(), QStringLiteral("a.example"));
        Defaults::set(SystemSysSwitchModel::key(), SystemSysSwitchModel{2, 0, 1, 0});
        PictureHistoryModel pic;
        pic.title = QStringLiteral("1718000000.5");
        Defaults::set(PictureHistoryModel::key(), QList<PictureHistoryModel>{pic, pic});

        const QJsonObject file = storedFile();
        QCOMPARE(file.value("aiChatFlag"), QJsonValue(false));
        QCOMPARE(file.value("hostChannelSeletctType"), QJsonValue(3));
        QCOMPARE(file.value("hostChannelSeletctHost"), QJsonValue("a.example"));
        const QJsonObject sw = file.value("systemSwitch").toObject();
        QCOMPARE(sw.keys(), QStringList({"gjModel", "huaweiOpen", "marketPage", "txtModel"}));
        QCOMPARE(sw.value("gjModel"), QJsonValue(2));
        const QJsonArray list = file.value("imageHistorys").toArray(); // signed out: the bare prefix
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).toObject().value("title"), QJsonValue("1718000000.5"));
    }

    void defaultsWhenNothingIsStored() {
        QCOMPARE(Defaults::get(DefaultsKeys::aiChatFlag()), std::optional<bool>(true));
        QCOMPARE(Defaults::value(DefaultsKeys::aiInterViewAudioType()), 1);
        QCOMPARE(Defaults::value(DefaultsKeys::tcTranslationType()), 0);
        QVERIFY(!Defaults::get(DefaultsKeys::hostChannelSeletctType()));
        QVERIFY(!Defaults::get(DefaultsKeys::hostChannelSeletctHost()));
        QVERIFY(!Defaults::get(SystemSysSwitchModel::key()));
        QVERIFY(!Defaults::get(DocumentTranslationModel::key()));
        QVERIFY(!Defaults::get(TranslateSettingModel::key()));
        QVERIFY(!Defaults::get(AIInterviewModel::key()));
        QVERIFY(!Defaults::get(LanguageListModel::key("leftTpModel")));
        // A list reads as empty, never absent.
        QCOMPARE(Defaults::get(PictureHistoryModel::key()), std::optional(QList<PictureHistoryModel>()));
        QCOMPARE(MeetingSettingsModel::load(), MeetingSettingsModel::defaultModel());
    }

    // A stored value that does not decode strictly reads as if nothing were stored.
    void undecodableValuesReadAsTheDefault_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("stored");

        QTest::newRow("setting without subtitleLines")
            << "translateSetting"
            << j("{'isMicRelay':false,'fontSize':12,'isShowBilingual':2,'backgroundColor':'#1D1E1F',"
                 "'originalTextColor':'#DEDEDE','translationTextColor':'#DEDEDE'}");
        QTest::newRow("setting with a bad colour")
            << "translateSetting"
            << j("{'isMicRelay':false,'fontSize':12,'isShowBilingual':2,'backgroundColor':'red',"
                 "'originalTextColor':'#DEDEDE','translationTextColor':'#DEDEDE','subtitleLines':1}");
        QTest::newRow("profile with id, not userId")
            << "userInfo"
            << j("{'account':'','agoraId':'','avatarAddress':'','hasPassword':false,'id':'1',"
                 "'mobile':'','nickName':''}");
        QTest::newRow("profile flag as text")
            << "userInfo"
            << j("{'account':'','agoraId':'','avatarAddress':'','hasPassword':'true','userId':'1',"
                 "'mobile':'','nickName':''}");
        QTest::newRow("switch as a list") << "systemSwitch" << QByteArray("[1,2,3,4]");
        QTest::newRow("switch with a fraction")
            << "systemSwitch" << j("{'gjModel':2.5,'huaweiOpen':0,'marketPage':0,'txtModel':0}");
        QTest::newRow("one bad picture entry spoils the list")
            << "imageHistorys"
            << j("[{'timeStr':1,'title':'1','time':'','oldImgage':'','newImgage':'','sourceText':'',"
                 "'resultText':'','form':'','to':''},{'timeStr':'1'}]");
        QTest::newRow("document without translatePath")
            << "docmentHistorys"
            << j("{'timeStr':1,'title':'a','time':'','fileName':'a','index':0,'form':'','to':'',"
                 "'status':'0','orginPath':''}");
        QTest::newRow("language without translationKey")
            << "leftTpModel" << j("{'firstLetters':'Z','name':'中文','originalKey':'zh-CN'}");
        QTest::newRow("interview type as text")
            << "aiInterviewSetModel"
            << j("{'positioname':'dev','modelType':'1','antoAnswerType':0,'generateAnswerType':0}");
        QTest::newRow("flag as text") << "aiChatFlag" << j("'false'");
        QTest::newRow("meeting display mode 3")
            << "meetingSettings"
            << j("{'layout':0,'backgroundColor':'#000000','mine':{'speakerName':'','fontSize':16,"
                 "'displayMode':3,'originalTextColor':'#DEDEDE','translationTextColor':'#77B971'},"
                 "'other':{'speakerName':'','fontSize':16,'displayMode':2,'originalTextColor':'#DEDEDE',"
                 "'translationTextColor':'#77B971'}}");
        QTest::newRow("meeting layout 2")
            << "meetingSettings"
            << j("{'layout':2,'backgroundColor':'#000000','mine':{'speakerName':'','fontSize':16,"
                 "'displayMode':2,'originalTextColor':'#DEDEDE','translationTextColor':'#77B971'},"
                 "'other':{'speakerName':'','fontSize':16,'displayMode':2,'originalTextColor':'#DEDEDE',"
                 "'translationTextColor':'#77B971'}}");
    }

    void undecodableValuesReadAsTheDefault() {
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        TestHelpers::seedUserDefaults("{\"" + key.toUtf8() + "\":" + stored + "}");
        QVERIFY(UserDefaults::standard().contains(key));
        if (key == "translateSetting")
            QVERIFY(!Defaults::get(TranslateSettingModel::key()));
        else if (key == "userInfo")
            QVERIFY(!UserBaseModel::stored());
        else if (key == "systemSwitch")
            QVERIFY(!Defaults::get(SystemSysSwitchModel::key()));
        else if (key == "imageHistorys")
            QCOMPARE(Defaults::value(PictureHistoryModel::key()).size(), 0);
        else if (key == "docmentHistorys")
            QVERIFY(!Defaults::get(DocumentTranslationModel::key()));
        else if (key == "leftTpModel")
            QVERIFY(!Defaults::get(LanguageListModel::key(key)));
        else if (key == "aiInterviewSetModel")
            QVERIFY(!Defaults::get(AIInterviewModel::key()));
        else if (key == "aiChatFlag")
            QCOMPARE(Defaults::value(DefaultsKeys::aiChatFlag()), true);
        else if (key == "meetingSettings")
            QCOMPARE(Defaults::value(MeetingSettingsModel::key()), MeetingSettingsModel::defaultModel());
        else
            QFAIL("no reader for this key");
        // The bad value stays until its owner writes the key.
        QVERIFY(UserDefaults::standard().contains(key));
    }

    void writingAbsentRemovesTheKey() {
        UserBaseModel::store(profile("7"));
        Defaults::saveTyped(DocumentTranslationModel::key(), std::optional(DocumentTranslationModel{}));
        Defaults::saveTyped(SystemSysSwitchModel::key(), std::optional(SystemSysSwitchModel{}));
        Defaults::saveTyped(DefaultsKeys::hostChannelSeletctHost(), std::optional(QStringLiteral("h")));
        Defaults::saveTyped(AIInterviewModel::key(), std::optional(AIInterviewModel{}));
        QVERIFY(UserDefaults::standard().contains("docmentHistorys7"));

        Defaults::saveTyped(DocumentTranslationModel::key(), std::optional<DocumentTranslationModel>());
        Defaults::saveTyped(SystemSysSwitchModel::key(), std::optional<SystemSysSwitchModel>());
        Defaults::saveTyped(DefaultsKeys::hostChannelSeletctHost(), std::optional<QString>());
        Defaults::saveTyped(AIInterviewModel::key(), std::optional<AIInterviewModel>());
        for (const char *k :
             {"docmentHistorys7", "systemSwitch", "hostChannelSeletctHost", "aiInterviewSetModel"})
            QVERIFY2(!UserDefaults::standard().contains(k), k);
        QVERIFY(!Defaults::get(AIInterviewModel::key()));

        // Signing out: the per-user keys fall back to their bare prefixes, records stay.
        Defaults::set(DocumentTranslationModel::key(), DocumentTranslationModel{});
        UserBaseModel::store(std::nullopt);
        QVERIFY(!UserDefaults::standard().contains("userInfo"));
        QCOMPARE(DocumentTranslationModel::key().key(), QStringLiteral("docmentHistorys"));
        QVERIFY(UserDefaults::standard().contains("docmentHistorys7"));
    }

    void perUserKeysAreRebuiltAtEveryAccess() {
        UserBaseModel::store(profile("123"));
        QCOMPARE(TranslateSettingModel::key().key(), QStringLiteral("translateSetting123"));
        QCOMPARE(PictureHistoryModel::key().key(), QStringLiteral("imageHistorys123"));
        QCOMPARE(DocumentTranslationModel::key().key(), QStringLiteral("docmentHistorys123"));
        QCOMPARE(MeetingSettingsModel::key().key(), QStringLiteral("meetingSettings")); // shared by all users

        DocumentTranslationModel doc;
        doc.title = QStringLiteral("a.pdf");
        Defaults::set(DocumentTranslationModel::key(), doc);
        doc.title = QStringLiteral("b.pdf"); // a second upload replaces the first
        Defaults::set(DocumentTranslationModel::key(), doc);
        QCOMPARE(Defaults::get(DocumentTranslationModel::key())->title, QStringLiteral("b.pdf"));

        // Another user: the same key objects now address that user's records.
        UserBaseModel::store(profile("456"));
        QCOMPARE(DocumentTranslationModel::key().key(), QStringLiteral("docmentHistorys456"));
        QVERIFY(!Defaults::get(DocumentTranslationModel::key()));
        UserBaseModel::store(profile("123"));
        QCOMPARE(Defaults::get(DocumentTranslationModel::key())->title, QStringLiteral("b.pdf"));
    }

    void meetingBackgroundMigration_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::addColumn<bool>("written");
        QTest::newRow("old grey, lower case") << "#4a4a4a"
                                              << "#1D1E1F" << true;
        QTest::newRow("old grey") << "#4A4A4A"
                                  << "#1D1E1F" << true;
        QTest::newRow("near miss") << "#4A4A4B"
                                   << "#4A4A4B" << false;
        QTest::newRow("user colour") << "#123456"
                                     << "#123456" << false;
    }

    void meetingBackgroundMigration() {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        QFETCH(bool, written);
        MeetingSettingsModel m;
        m.backgroundColor = stored;
        m.mine.speakerName = QStringLiteral("我");
        // Spaced-out JSON: any rewrite of the file shows in its bytes.
        const QByteArray seeded = "{ \"meetingSettings\" : " + QJsonDocument(m.toJson()).toJson() + " }";
        TestHelpers::seedUserDefaults(seeded);

        const MeetingSettingsModel loaded = MeetingSettingsModel::load();
        QCOMPARE(loaded.backgroundColor, read);
        QCOMPARE(loaded.mine.speakerName, QStringLiteral("我"));
        UserDefaults::standard().flush();
        QFile f(UserDefaults::standard().filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll() != seeded, written);
        QCOMPARE(storedFile().value("meetingSettings").toObject().value("backgroundColor").toString(), read);
    }

    void translationTypeAboveTwoIsZero_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("read");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("3") << 3 << 0;
        QTest::newRow("-1") << -1 << 0;
    }

    void translationTypeAboveTwoIsZero() {
        QFETCH(int, stored);
        QFETCH(int, read);
        Defaults::set(DefaultsKeys::tcTranslationType(), stored);
        QCOMPARE(DefaultsKeys::tcTranslationTypeValue(), read);
    }
};

VELQO_TEST(TestTypedKeys)
#include "TestTypedKeys.moc"
