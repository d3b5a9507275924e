// A profile from the release that kept the picture history's pictures inline in the settings:
// at start the store sets the pictures aside and home comes up at once; a worker moves them to
// files of their own, and a stop at any step loses nothing and is finished by the next start.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSemaphore>
#include <QTest>

#include "PictureFiles.h"
#include "app/AppDelegate.h"
#include "core/FirstScreenRule.h"
#include "core/PictureHistoryList.h"
#include "core/PictureHistoryMigration.h"
#include "core/PictureHistoryPictures.h"
#include "core/UserBaseModel.h"
#include "home/HomeVC.h"
#include "platform/defaults/UserDefaults.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/MainWindow.h"

namespace {

using PictureFiles::encoded;
using PictureFiles::fileBytes;
using PictureFiles::solid;
using Side = PictureHistoryPictures::Side;

// A picture with something in every part, so that a change of pixels shows.
QImage pattern(QSize size, QRgb base) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(base);
    for (int y = 0; y < size.height(); y += 7)
        for (int x = (y / 7) % 13; x < size.width(); x += 13)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return image;
}

// One old record's picture as the old release wrote it: Base64, here and there with the
// escapes a JSON writer may use ("\/", "\r\n" between lines).
QByteArray written(const QByteArray &picture, bool escaped) {
    QByteArray base64 = picture.toBase64();
    if (!escaped)
        return base64;
    QByteArray lines;
    for (qsizetype i = 0; i < base64.size(); i += 76)
        lines += (i > 0 ? "\\r\\n" : "") + base64.mid(i, 76);
    return lines.replace("/", "\\/");
}

struct OldRecord {
    double time;
    QByteArray source;     // the picture file as it was inline
    QByteArray translated; // the same
    bool escaped = false;
};

} // namespace

class TestPictureHistoryMigration : public QObject {
    Q_OBJECT

    AppDelegate *m_delegate = nullptr;
    QList<OldRecord> m_records;
    QSemaphore m_allowed; // pictures the move may still write while a test holds it
    bool m_held = false;

    QString folder() const { return PictureHistoryPictures::folderFor(QStringLiteral("imageHistorys9")); }
    QString pictureFile(double time, Side side) const {
        PictureHistoryModel r;
        r.timeStr = time;
        return PictureHistoryPictures::filePath(folder(), r, side);
    }

    // The settings file of the old release: a profile signed in today, the sign-in token and
    // the picture history with its pictures inline.
    QByteArray oldSettings() const {
        QByteArray records;
        for (const OldRecord &r : m_records) {
            PictureHistoryModel m;
            m.timeStr = r.time;
            m.title = QString::number(r.time, 'f', 1);
            m.time = QStringLiteral("2024-06-10 14:13:20");
            m.oldImgage = QStringLiteral("@SOURCE@");
            m.newImgage = QStringLiteral("@TRANSLATED@");
            m.sourceText = QStringLiteral("hello");
            m.resultText = QStringLiteral("你好");
            QByteArray json = QJsonDocument(m.toJson()).toJson(QJsonDocument::Compact);
            json.replace("@SOURCE@", written(r.source, r.escaped));
            json.replace("@TRANSLATED@", written(r.translated, r.escaped));
            records += (records.isEmpty() ? "" : ",") + json;
        }
        return "{\"toDayTime\":\"" + FirstScreenRule::dayText(QDate::currentDate()).toUtf8() +
               "\",\"login_token\":\"token-9\",\"userInfo\":{\"account\":\"a\",\"agoraId\":\"\","
               "\"avatarAddress\":\"\",\"hasPassword\":true,\"userId\":\"9\",\"mobile\":\"\",\"nickName\":"
               "\"n\"},"
               "\"imageHistorys9\":[" +
               records + "]}";
    }

    // The old profile on disk, read by the store as at a start.
    void startWithOldProfile() { TestHelpers::seedUserDefaults(oldSettings()); }

    // The move, allowed to write `steps` pictures and to finish when `finish`; then it stops
    // as a quit would.
    void runMoveStoppingAfter(int steps) {
        PictureHistoryMigration::setStepGate(
            [left = std::make_shared<int>(steps)]() mutable { return (*left)-- > 0; });
        PictureHistoryMigration::start(UserDefaults::standard());
        QVERIFY(TestHelpers::waitUntil([] { return !PictureHistoryMigration::isRunning(); }, 60000));
        PictureHistoryMigration::setStepGate({});
    }

    void verifyEverythingMoved() {
        QVERIFY(UserDefaults::standard().asideFiles().isEmpty());
        // The settings end small and keep everything but the pictures.
        QVERIFY2(QFileInfo(UserDefaults::standard().filePath()).size() < 8 * 1024,
                 qPrintable(QString::number(QFileInfo(UserDefaults::standard().filePath()).size())));
        QCOMPARE(UserDefaults::standard().string("login_token"), QString("token-9"));
        const auto records = PictureHistoryList::read();
        QCOMPARE(records.size(), m_records.size());
        QStringList expectedFiles;
        for (int i = 0; i < m_records.size(); ++i) {
            QCOMPARE(records.at(i).timeStr, m_records.at(i).time);
            QCOMPARE(records.at(i).sourceText, QString("hello"));
            QCOMPARE(records.at(i).oldImgage, QString());
            for (Side side : {Side::source, Side::translated}) {
                const QByteArray before =
                    side == Side::source ? m_records.at(i).source : m_records.at(i).translated;
                const QString path = pictureFile(m_records.at(i).time, side);
                expectedFiles << QFileInfo(path).fileName();
                const QByteArray after = fileBytes(path);
                if (before.startsWith("II*") || before.startsWith("MM")) {
                    // TIFF becomes PNG with the same pixels.
                    QVERIFY(after.startsWith("\x89PNG"));
                    QCOMPARE(QImage::fromData(after).convertToFormat(QImage::Format_RGB32),
                             QImage::fromData(before).convertToFormat(QImage::Format_RGB32));
                } else {
                    QCOMPARE(after, before); // as it came
                }
            }
        }
        // Each picture once, and nothing half written left behind.
        expectedFiles.sort();
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedFiles);
    }

private Q_SLOTS:
    void initTestCase() {
        PictureHistoryMigration::prepare(UserDefaults::standard());
        // One large picture (a TIFF of 24 MB inline as 32 MB of Base64, across many reads of the
        // file) and smaller ones in each form the old release kept.
        m_records = {{1700000000.5, encoded(pattern(QSize(3000, 2000), qRgb(200, 30, 30)), "TIFF"),
                      encoded(pattern(QSize(600, 400), qRgb(30, 30, 200)), "PNG"), false},
                     {1700000100.5, encoded(pattern(QSize(640, 480), qRgb(30, 200, 30)), "JPEG"),
                      encoded(pattern(QSize(320, 240), qRgb(200, 200, 30)), "TIFF"), true}};
    }

    void init() {
        TestHelpers::resetUserDefaults();
        for (const QString &aside : UserDefaults::standard().asideFiles())
            QFile::remove(aside);
        QDir(folder()).removeRecursively();
    }

    void cleanup() {
        if (m_held) {
            m_allowed.release(1000);
            m_held = false;
        }
        QVERIFY(TestHelpers::waitUntil([] { return !PictureHistoryMigration::isRunning(); }, 60000));
        PictureHistoryMigration::setStepGate({});
        delete m_delegate;
        m_delegate = nullptr;
        TestHelpers::drainMainQueue(20);
    }

    // Reading the old settings sets the pictures aside at once: the store holds the records'
    // texts, the file is small, the old file is kept whole beside it. Home comes up while the
    // move has written nothing (held here), and the move then finishes on its own.
    void homeComesFirstAndAWorkerMovesThePictures() {
        startWithOldProfile();
        const QString settings = UserDefaults::standard().filePath();
        QVERIFY(QFileInfo(settings).size() < 8 * 1024);
        const QStringList aside = UserDefaults::standard().asideFiles();
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(aside.first()), oldSettings());
        QCOMPARE(PictureHistoryList::read().size(), 2);
        QCOMPARE(PictureHistoryList::read().first().oldImgage, QString());

        m_held = true;
        PictureHistoryMigration::setStepGate([this] {
            m_allowed.acquire();
            return true;
        });
        m_delegate = new AppDelegate;
        m_delegate->launch();
        QVERIFY(qobject_cast<HomeVC *>(m_delegate->window()->contentViewController()));
        QVERIFY(PictureHistoryMigration::isRunning());
        QVERIFY(!QFile::exists(pictureFile(m_records.first().time, Side::source)));

        m_allowed.release(1000);
        m_held = false;
        QVERIFY(TestHelpers::waitUntil([] { return !PictureHistoryMigration::isRunning(); }, 60000));
        verifyEverythingMoved();
    }

    // A quit (or a crash) after any number of pictures written, or after all of them but
    // before the old file is removed: the old file stays, and the next start finishes the move
    // from where it was, without writing any picture twice.
    void aStopAtAnyStepIsFinishedByTheNextStart_data() {
        QTest::addColumn<int>("steps");
        for (int steps = 0; steps <= 4; ++steps)
            QTest::addRow("%d pictures written", steps) << steps;
    }
    void aStopAtAnyStepIsFinishedByTheNextStart() {
        QFETCH(int, steps);
        startWithOldProfile();
        runMoveStoppingAfter(steps);
        QCOMPARE(UserDefaults::standard().asideFiles().size(), 1);
        QCOMPARE(QDir(folder()).entryList(QDir::Files).size(), steps);
        QHash<QString, QDateTime> written;
        for (const QFileInfo &f : QDir(folder()).entryInfoList(QDir::Files))
            written.insert(f.fileName(), f.lastModified());

        // The next start.
        UserDefaults::standard().reload();
        QCOMPARE(UserDefaults::standard().asideFiles().size(), 1);
        PictureHistoryMigration::start(UserDefaults::standard());
        QVERIFY(TestHelpers::waitUntil([] { return !PictureHistoryMigration::isRunning(); }, 60000));
        verifyEverythingMoved();
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            QCOMPARE(QFileInfo(QDir(folder()).filePath(it.key())).lastModified(), it.value());
    }

    // A stop while the old file was being set aside (its second name made, the small copy not
    // yet written over it): the next read sets it aside again, and both are moved and removed.
    void aStopWhileSettingAsideIsFinishedByTheNextStart() {
        // The first read sets the file aside; the file is then put back whole, as before the
        // small copy was written.
        startWithOldProfile();
        const QString settings = UserDefaults::standard().filePath();
        QFile::remove(settings);
        QVERIFY(QFile::copy(UserDefaults::standard().asideFiles().first(), settings));
        UserDefaults::standard().reload();
        QCOMPARE(UserDefaults::standard().asideFiles().size(), 2);
        PictureHistoryMigration::start(UserDefaults::standard());
        QVERIFY(TestHelpers::waitUntil([] { return !PictureHistoryMigration::isRunning(); }, 60000));
        verifyEverythingMoved();
    }

    // A record the user removes before its pictures are moved leaves no picture files.
    void aRecordRemovedMeanwhileLeavesNoFiles() {
        startWithOldProfile();
        PictureHistoryList::write({PictureHistoryList::read().first()});
        PictureHistoryMigration::start(UserDefaults::standard());
        QVERIFY(TestHelpers::waitUntil([] { return !PictureHistoryMigration::isRunning(); }, 60000));
        QVERIFY(UserDefaults::standard().asideFiles().isEmpty());
        QVERIFY(QFile::exists(pictureFile(m_records.at(0).time, Side::source)));
        QVERIFY(!QFile::exists(pictureFile(m_records.at(1).time, Side::source)));
        QVERIFY(!QFile::exists(pictureFile(m_records.at(1).time, Side::translated)));
    }
};

VELQO_TEST(TestPictureHistoryMigration)
#include "TestPictureHistoryMigration.moc"
