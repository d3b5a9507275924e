#include <QBuffer>
#include <QJsonArray>
#include <QTest>

#include "core/Defaults.h"
#include "core/PictureHistoryList.h"
#include "core/PictureLanguages.h"
#include "core/PictureTranslationReply.h"
#include "core/UserBaseModel.h"
#include "platform/defaults/UserDefaults.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

// The built-in picture languages, the swap rule and the stored picture history.
class TestPictureRules : public QObject {
    Q_OBJECT

    static PictureHistoryModel record(double t) {
        PictureHistoryModel m;
        m.timeStr = t;
        m.title = QString::number(t);
        m.time = QStringLiteral("2024-06-10 14:13:20");
        m.oldImgage = QStringLiteral("AAAA");
        m.newImgage = QStringLiteral("BBBB");
        m.form = QStringLiteral("自动检测");
        m.to = QStringLiteral("中文");
        return m;
    }

private Q_SLOTS:
    void init() {
        TestHelpers::resetUserDefaults();
        UserBaseModel profile;
        profile.userId = QStringLiteral("9");
        UserBaseModel::store(profile);
    }

    void languageLists_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("autoIndex");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("source") << int(PictureLanguages::source) << 21 << 2 << "中文"
                                << "匈牙利语";
        QTest::newRow("target") << int(PictureLanguages::target) << 20 << -1 << "中文"
                                << "匈牙利语";
    }
    void languageLists() {
        QFETCH(int, type);
        QFETCH(int, count);
        QFETCH(int, autoIndex);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const auto list = PictureLanguages::list(PictureLanguages::Type(type));
        QCOMPARE(list.size(), count);
        QCOMPARE(PictureLanguages::indexOf(list, "自动检测"), autoIndex);
        QCOMPARE(list.first().name, first);
        QCOMPARE(list.last().name, last);
        for (const auto &l : list) {
            QCOMPARE(l.originalKey, l.translationKey);
            QVERIFY(!l.firstLetters.isEmpty());
        }
        // Both lists hold the same twenty languages, so a swap always finds both names.
        if (type == PictureLanguages::source) {
            QCOMPARE(list.at(2).originalKey, QString("auto"));
            QCOMPARE(list.at(3).originalKey, QString("jp"));
            QCOMPARE(list.at(9).name, QString("西班牙"));
            QCOMPARE(list.at(9).originalKey, QString("spa"));
        }
        QCOMPARE(
            PictureLanguages::indexOf(list, PictureLanguages::defaultName(PictureLanguages::Type(type))) >= 0,
            true);
    }

    void swapRule_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("swaps");
        QTest::newRow("auto detection stays") << "自动检测" << false;
        QTest::newRow("a language swaps") << "英文" << true;
    }
    void swapRule() {
        QFETCH(QString, source);
        QFETCH(bool, swaps);
        QCOMPARE(PictureLanguages::canSwap(LanguageListModel{"", source, "", ""}), swaps);
    }

    // The title is the time stamp as plain decimal text in the stored records' form: a whole
    // second keeps its ".0".
    void recordTitle_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("title");
        QTest::newRow("fraction") << qint64(1700000000250) << "1700000000.25";
        QTest::newRow("whole second") << qint64(1700000000000) << "1700000000.0";
        QTest::newRow("milliseconds") << qint64(1700000000001) << "1700000000.001";
    }
    void recordTitle() {
        QFETCH(qint64, ms);
        QFETCH(QString, title);
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const QJsonObject reply{{"error_code", 0},
                                {"data", QJsonObject{{"pasteImg", QString::fromLatin1(png.toBase64())}}}};
        const auto record =
            PictureTranslationReply::record(reply, picture, {}, {}, QDateTime::fromMSecsSinceEpoch(ms));
        QVERIFY(record);
        QCOMPARE(record->title, title);
        QCOMPARE(record->title.toDouble(), record->timeStr);
    }

    // Records are kept in the order made, oldest first, whole.
    void recordsAppendInOrder() {
        for (double t : {3.0, 1.0, 2.0})
            PictureHistoryList::append(record(t));
        const auto records = PictureHistoryList::read();
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.at(0).timeStr, 3.0);
        QCOMPARE(records.at(2).timeStr, 2.0);
        QCOMPARE(records.at(1), record(1.0));
        // Per user: under "imageHistorys" + userId.
        QVERIFY(UserDefaults::standard().value("imageHistorys9").isArray());
    }

    // A damaged record is left out of what the list shows and kept aside before the next write,
    // so neither it nor the good records around it are lost.
    void undecodableRecordsAreKeptAside_data() {
        QTest::addColumn<QJsonValue>("bad");
        QTest::newRow("missing members") << QJsonValue(QJsonObject{{"title", "x"}});
        QTest::newRow("wrong type") << QJsonValue(QJsonObject{{"timeStr", "soon"}});
        QTest::newRow("not an object") << QJsonValue(42);
    }
    void undecodableRecordsAreKeptAside() {
        QFETCH(QJsonValue, bad);
        UserDefaults::standard().setValue("imageHistorys9",
                                          QJsonArray{record(1).toJson(), bad, record(2).toJson()});
        const auto contents = PictureHistoryList::load();
        QCOMPARE(contents.records.size(), 2);
        QCOMPARE(contents.skipped, 1);

        PictureHistoryList::append(record(3));
        QCOMPARE(PictureHistoryList::read().size(), 3);
        QCOMPARE(UserDefaults::standard().value(PictureHistoryList::unreadableKey()).toArray(),
                 QJsonArray{bad});
        // Written again: kept once.
        PictureHistoryList::write(PictureHistoryList::read());
        QCOMPARE(UserDefaults::standard().value(PictureHistoryList::unreadableKey()).toArray(),
                 QJsonArray{bad});
    }

    void aWholeValueThatIsNoListIsKeptAside() {
        UserDefaults::standard().setValue("imageHistorys9", QJsonValue("garbage"));
        QCOMPARE(PictureHistoryList::read().size(), 0);
        PictureHistoryList::append(record(1));
        QCOMPARE(PictureHistoryList::read().size(), 1);
        QCOMPARE(UserDefaults::standard().value(PictureHistoryList::unreadableKey()).toArray(),
                 QJsonArray{QJsonValue("garbage")});
    }
};

VELQO_TEST(TestPictureRules)
#include "TestPictureRules.moc"
