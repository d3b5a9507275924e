/*
 * Checks the picture translation rules that need no window: the language lists, the swap rule, the
 * record made from a service reply, the stored history with its picture files, and the reading of
 * a chosen picture. Qt Test runs init() before each data row, so a row starts with user "9", reset
 * settings and that user's pictures folder removed. PictureTranslationReply::record() writes the
 * two picture files, and PictureHistoryList then keeps the texts in the settings and removes the
 * files of dropped records. Settings key and folder both follow the stored profile, so the profile
 * must be stored before either is used.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "PictureFiles.h"
#include "core/ChosenPicture.h"
#include "core/Defaults.h"
#include "core/PictureHistoryList.h"
#include "core/PictureHistoryPictures.h"
#include "core/PictureLanguages.h"
#include "core/PictureTranslationReply.h"
#include "core/UserBaseModel.h"
#include "platform/defaults/UserDefaults.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {

using PictureFiles::encoded;
using PictureFiles::fileBytes;
using PictureFiles::solid;

using Side = PictureHistoryPictures::Side;

// JPEG does not give back exact colours, so each channel may be off by up to 11: red read as (254,
// 0, 0) passes against (255, 0, 0), while a gap of 12 in one channel fails.
bool about(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

// Needs the owner's read bit and none of the six group and other bits: modes 0600 and 0400 pass,
// 0640 fails. The owner's write bit is not looked at.
bool ownerOnly(const QString &path) {
    const QFile::Permissions p = QFile::permissions(path);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return QFile::exists(path) && (p & QFile::ReadOwner) && !(p & others);
}

} // namespace

// The built-in picture languages, the swap rule and the stored picture history.
class TestPictureRules : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A record without picture files, told apart by its time stamp. The title is
    // QString::number(t), so 3.0 gives "3" and not the "3.0" that PictureTranslationReply would
    // make; the time text is fixed and does not follow t.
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
    // The reset comes first because it would otherwise wipe the profile stored after it.
    void init() {
        TestHelpers::resetUserDefaults();
        UserBaseModel profile;
        profile.userId = QStringLiteral("9");
        UserBaseModel::store(profile);
        // Asked for only after the profile is stored, since the folder's name depends on the user.
        // The pictures are files outside the settings, so they need a removal of their own.
        QDir(PictureHistoryPictures::folder()).removeRecursively();
    }

    void languageLists_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("autoIndex");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Auto detection is the one entry the source list has on top: 21 against 20. It sits at
        // index 2 there, and the target row expects -1, which is what indexOf() gives for a name
        // the list lacks.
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
            // In the built-in lists both keys of an entry are equal, so an entry keeps its key
            // whether it serves as source or target.
            QCOMPARE(l.originalKey, l.translationKey);
            QVERIFY(!l.firstLetters.isEmpty());
        }
        // Both lists hold the same twenty languages, so a swap always finds both names.
        if (type == PictureLanguages::source) {
            // Pins positions as well as keys, so an entry inserted or moved near the top of the
            // source list fails here even when the count still fits.
            QCOMPARE(list.at(2).originalKey, QString("auto"));
            QCOMPARE(list.at(3).originalKey, QString("jp"));
            QCOMPARE(list.at(9).name, QString("西班牙"));
            QCOMPARE(list.at(9).originalKey, QString("spa"));
        }
        // A default name missing from its own list would give -1 and leave a page starting with a
        // language that cannot be looked up.
        QCOMPARE(
            PictureLanguages::indexOf(list, PictureLanguages::defaultName(PictureLanguages::Type(type))) >= 0,
            true);
    }

    void swapRule_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("swaps");
        // The target list has no auto detection, so swapping it over would put a name there that
        // the list cannot find.
        QTest::newRow("auto detection stays") << "自动检测" << false;
        QTest::newRow("a language swaps") << "英文" << true;
    }
    void swapRule() {
        QFETCH(QString, source);
        QFETCH(bool, swaps);
        // Only the name is filled in; the two keys and the letter stay empty, so the answer has to
        // come from the name alone.
        QCOMPARE(PictureLanguages::canSwap(LanguageListModel{"", source, "", ""}), swaps);
    }

    // The title is the time stamp as plain decimal text in the stored records' form: a whole
    // second keeps its ".0".
    void recordTitle_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("title");
        // The stamp is milliseconds divided by 1000 with trailing zeros dropped: 1700000000250
        // gives 1700000000.25, not .250.
        QTest::newRow("fraction") << qint64(1700000000250) << "1700000000.25";
        QTest::newRow("whole second") << qint64(1700000000000) << "1700000000.0";
        QTest::newRow("milliseconds") << qint64(1700000000001) << "1700000000.001";
    }
    void recordTitle() {
        QFETCH(qint64, ms);
        QFETCH(QString, title);
        // The same small PNG serves as chosen file and returned picture, because a record is made
        // only when both can be read as pictures.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const QJsonObject reply{{"error_code", 0},
                                {"data", QJsonObject{{"pasteImg", QString::fromLatin1(png.toBase64())}}}};
        const auto record = PictureTranslationReply::record(reply, png, {}, {},
                                                            QDateTime::fromMSecsSinceEpoch(ms), m_dir.path());
        QVERIFY(record);
        QCOMPARE(record->title, title);
        // QCOMPARE takes doubles as equal within about one part in 10^12, which is near 0.0017 at
        // this size. The text comparison above is therefore the one that pins the milliseconds.
        QCOMPARE(record->title.toDouble(), record->timeStr);
    }

    // Records are kept in the order made, oldest first, whole.
    void recordsAppendInOrder() {
        // The stamps run neither up nor down, so a list sorted either way would fail: ascending
        // starts with 1, descending ends with 1.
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
        // The three rows fail at different depths: an object lacking members, a member holding
        // text where a number belongs, and a value that is no object at all.
        QTest::newRow("missing members") << QJsonValue(QJsonObject{{"title", "x"}});
        QTest::newRow("wrong type") << QJsonValue(QJsonObject{{"timeStr", "soon"}});
        QTest::newRow("not an object") << QJsonValue(42);
    }
    void undecodableRecordsAreKeptAside() {
        QFETCH(QJsonValue, bad);
        // Written straight to the settings, as the list's own functions take decoded records. The
        // bad value stands between two good ones, so a load that stopped at the first failure
        // would return one record instead of two.
        UserDefaults::standard().setValue("imageHistorys9",
                                          QJsonArray{record(1).toJson(), bad, record(2).toJson()});
        const auto contents = PictureHistoryList::load();
        QCOMPARE(contents.records.size(), 2);
        QCOMPARE(contents.skipped, 1);

        // The append rewrites the list from what could be decoded, two records plus the new one.
        // The bad value has to be under the other key by then, or this write would lose it.
        PictureHistoryList::append(record(3));
        QCOMPARE(PictureHistoryList::read().size(), 3);
        QCOMPARE(UserDefaults::standard().value(PictureHistoryList::unreadableKey()).toArray(),
                 QJsonArray{bad});
        // Written again: kept once.
        PictureHistoryList::write(PictureHistoryList::read());
        QCOMPARE(UserDefaults::standard().value(PictureHistoryList::unreadableKey()).toArray(),
                 QJsonArray{bad});
    }

    // A translation's pictures are files of their own, owner-only, named by the record, byte
    // for byte the file the user chose and the picture the service returned (no re-encoding);
    // the settings keep the record's texts in the shape they always had. A record written away
    // takes its files with it.
    void picturesAreFilesOfTheirOwn_data() {
        QTest::addColumn<QByteArray>("chosenFormat");
        QTest::addColumn<QByteArray>("returnedFormat");
        // The two formats differ in both rows, so a mix-up of the files or a conversion to one
        // fixed format shows in the byte comparison.
        QTest::newRow("jpeg chosen, png returned") << QByteArray("JPEG") << QByteArray("PNG");
        QTest::newRow("png chosen, jpeg returned") << QByteArray("PNG") << QByteArray("JPEG");
    }
    void picturesAreFilesOfTheirOwn() {
        QFETCH(QByteArray, chosenFormat);
        QFETCH(QByteArray, returnedFormat);
        // The user's real folder rather than m_dir: PictureHistoryList::write() is given no
        // folder, so it can remove only files that lie where it looks by itself.
        const QString folder = PictureHistoryPictures::folder();
        // Size and colour differ between the two pictures, so each check below also tells which
        // side was read.
        const QByteArray chosen = encoded(solid(QSize(300, 200), Qt::red), chosenFormat.constData());
        const QByteArray returned = encoded(solid(QSize(90, 60), Qt::blue), returnedFormat.constData());
        const QJsonObject reply{{"error_code", 0},
                                {"data", QJsonObject{{"pasteImg", QString::fromLatin1(returned.toBase64())},
                                                     {"sumSrc", "hello"},
                                                     {"sumDst", "你好"}}}};
        const auto made = PictureTranslationReply::record(
            reply, chosen, {}, {}, QDateTime::fromMSecsSinceEpoch(1700000000250), folder);
        QVERIFY(made);
        // The picture members stay in the record but empty; the pictures are found through the
        // file name instead.
        QCOMPARE(made->oldImgage, QString());
        QCOMPARE(made->newImgage, QString());
        QCOMPARE(made->sourceText, QString("hello"));
        const QString source = PictureHistoryPictures::filePath(folder, *made, Side::source);
        const QString translated = PictureHistoryPictures::filePath(folder, *made, Side::translated);
        // The name is the time stamp plus the side, with no ending for the format, so a reader has
        // to go by the contents.
        QCOMPARE(QFileInfo(source).fileName(), QString("1700000000.25.source"));
        QVERIFY(ownerOnly(source));
        QVERIFY(ownerOnly(translated));
        QCOMPARE(fileBytes(source), chosen);
        QCOMPARE(fileBytes(translated), returned);

        PictureHistoryList::append(*made);
        const QJsonArray stored = UserDefaults::standard().value("imageHistorys9").toArray();
        QCOMPARE(stored.size(), 1);
        // Compared with a record whose picture members are filled: the member names must be the
        // same, although the values are now empty.
        QCOMPARE(stored.first().toObject().keys(), record(1).toJson().keys());
        QCOMPARE(stored.first()["oldImgage"].toString(), QString());
        QVERIFY(QJsonDocument(stored).toJson().size() < 1000);

        // Uses the record as it comes back from the settings, which proves that the stored time
        // still leads to the same file names.
        const PictureHistoryModel read = PictureHistoryList::read().first();
        // Without a size the picture comes back whole. With 30 x 30 asked for, 300 x 200 shrinks
        // by the smaller factor, 30 / 300 = 0.1, to 30 x 20.
        QCOMPARE(PictureHistoryPictures::read(folder, read, Side::source).size(), QSize(300, 200));
        QVERIFY(about(PictureHistoryPictures::read(folder, read, Side::source).pixelColor(5, 5), Qt::red));
        QVERIFY(
            about(PictureHistoryPictures::read(folder, read, Side::translated).pixelColor(5, 5), Qt::blue));
        // Read for a row, no larger than asked.
        QCOMPARE(PictureHistoryPictures::read(folder, read, Side::source, QSize(30, 30)).size(),
                 QSize(30, 20));

        // An empty list drops the one record, and both of its files must go with it.
        PictureHistoryList::write({});
        QVERIFY(!QFile::exists(source));
        QVERIFY(!QFile::exists(translated));
    }

    // Nothing is stored when the chosen file or the returned picture is no picture.
    void noPictureNoRecord_data() {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("returned");
        const QByteArray png = encoded(solid(QSize(9, 9), Qt::red), "PNG");
        // Begins like a ZIP archive, as many office documents do. The space after \x04 also ends
        // the hex escape; a letter from a to f there would be read as part of the number.
        QTest::newRow("chosen is no picture") << QByteArray("PK\x03\x04 a document") << png;
        QTest::newRow("nothing chosen") << QByteArray() << png;
        QTest::newRow("returned is no picture") << png << QByteArray("not a picture");
    }
    void noPictureNoRecord() {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, returned);
        const QJsonObject reply{
            {"error_code", 0}, {"data", QJsonObject{{"pasteImg", QString::fromLatin1(returned.toBase64())}}}};
        // A subfolder of its own, since recordTitle() leaves files in m_dir itself.
        // QDir::isEmpty() is also true for a folder that does not exist, so the check holds
        // whether or not the folder was made.
        const QString folder = m_dir.filePath("none");
        QVERIFY(
            !PictureTranslationReply::record(reply, chosen, {}, {}, QDateTime::currentDateTime(), folder));
        QVERIFY(QDir(folder).isEmpty());
    }

    // File names come from the record's time and the folder from the list's key, encoded:
    // neither a stored title nor a user id leads out of the pictures' folder.
    void filesStayInTheirFolder() {
        // Replaces the profile from init(), so that the folder is worked out for a user id that
        // climbs two levels.
        UserBaseModel profile;
        profile.userId = QStringLiteral("../../x");
        UserBaseModel::store(profile);
        const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                             QStringLiteral("/picture-history/");
        const QString folder = PictureHistoryPictures::folder();
        // cleanPath() resolves any ".." first, so a path that climbed out would no longer start
        // with the base. No slash in the rest means the user id became a single folder name.
        QVERIFY(QDir::cleanPath(folder).startsWith(base));
        QVERIFY(!folder.mid(base.size()).contains('/'));
        PictureHistoryModel r = record(7.5);
        r.title = QStringLiteral("../../../evil");
        // The name comes from timeStr, 7.5, and the title has no part in it.
        QCOMPARE(PictureHistoryPictures::filePath(folder, r, Side::translated), folder + "/7.5.translated");
    }

    // What the cards say they take: a picture larger than 4000 × 4000 is scaled to fit as it is
    // read; one too large to read within bounds is refused with the reason.
    void chosenPicturesFitTheCard_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("error");
        QTest::newRow("small png") << encoded(solid(QSize(300, 200), Qt::red), "PNG") << QSize(300, 200)
                                   << "";
        // The expected size follows QSize::scaled(): 60 * 4000 / 4100 is 58.5, cut to 58, so 4100
        // x 60 becomes 4000 x 58.
        QTest::newRow("wide jpeg") << encoded(solid(QSize(4100, 60), Qt::red), "JPEG")
                                   << QSize(4100, 60).scaled(4000, 4000, Qt::KeepAspectRatio) << "";
        QTest::newRow("tall png") << encoded(solid(QSize(60, 4100), Qt::red), "PNG")
                                  << QSize(60, 4100).scaled(4000, 4000, Qt::KeepAspectRatio) << "";
        // A refused picture stays null, and a null QImage has size (0, 0), unlike a default QSize,
        // which is (-1, -1).
        QTest::newRow("100 megapixel png") << PictureFiles::pngHeader(10000, 10000) << QSize(0, 0)
                                           << "图片尺寸过大，请选择宽高不超过4000*4000的图片";
        QTest::newRow("not a picture") << QByteArray("hello") << QSize(0, 0) << "图片无法读取";
    }
    void chosenPicturesFitTheCard() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(QString, error);
        // The name carries the row's tag but no file ending, so the reading cannot lean on one.
        const QString path = m_dir.filePath(QStringLiteral("chosen-%1").arg(QTest::currentDataTag()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes to disk; read() opens the file by its path and could otherwise
        // find it short.
        file.close();
        const ChosenPicture::Result chosen = ChosenPicture::read(path);
        QCOMPARE(chosen.error, error);
        QCOMPARE(chosen.picture.size(), size);
    }

    // When the value under the key is no array, the list reads as empty. The next append moves the
    // whole value, as one element, into the unreadable array and starts a new list with the new
    // record.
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
