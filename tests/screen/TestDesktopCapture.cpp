// How the capture tools read the desktop portal's answer, which files they remove, and how
// they cut its picture of the desktop into the screens' pictures.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "platform/screen/DesktopCapture.h"
#include "platform/screen/PortalScreenshot.h"
#include "support/PrivateSessionBus.h"
#include "support/StandInShortcutsPortal.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {

// The size constructor leaves the pixels uninitialised, so the fill decides every one of them. The
// tests save these pictures as PNG, which is lossless, so a colour read back can be compared
// exactly.
QImage solid(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The location is only looked up, not created, so the tests call mkpath before they write there.
QString picturesFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

// A request for a desktop of 80 × 30 points, sent a moment ago.
PortalScreenshot::Expected expected() {
    // Asking five seconds in the past puts any file a test writes now clearly after the request,
    // even where the file system keeps coarse times.
    return {QSize(80, 30), QDateTime::currentDateTime().addSecs(-5)};
}

} // namespace

// The tests go from the inside out and back. PortalScreenshot::readAnswer is first called directly
// on files written here, then reached through PortalScreenshot::take over a private bus, and last
// come DesktopCapture's functions on pictures held in memory. A function ending in _data fills the
// rows for the slot of the same name, which Qt Test runs once per row. The files lie in the
// pictures, documents and temporary folders of the environment the test runs in.
class TestDesktopCapture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The portal's answer, written after the request directly in a folder where portals leave
    // their screenshots, with the screens' shape: read, then removed.
    void answerIsReadAndRemoved_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("Pictures/Screenshots (GNOME)") << picturesFolder() + "/Screenshots";
        QTest::newRow("Pictures") << picturesFolder();
        QTest::newRow("temporary folder (wlroots, KDE)") << QDir::tempPath();
    }
    void answerIsReadAndRemoved() {
        QFETCH(QString, folder);
        QVERIFY(QDir().mkpath(folder));
        // The process id keeps two runs apart, since the temporary folder is shared between
        // processes.
        const QString file =
            folder + QStringLiteral("/velqo-test-answer-%1.png").arg(QCoreApplication::applicationPid());
        QVERIFY(solid(QSize(80, 30), Qt::red).save(file));
        QString error;
        // The portal names its file by URI, so the path goes in as a file URL and not as a plain
        // path.
        const QImage read =
            PortalScreenshot::readAnswer(QUrl::fromLocalFile(file).toString(), expected(), &error);
        // A failed read gives a null image of size 0 × 0, so this check ends the test before a
        // pixel is looked up.
        QCOMPARE(read.size(), QSize(80, 30));
        QCOMPARE(read.pixelColor(3, 3), QColor(Qt::red));
        QVERIFY(error.isEmpty());
        QVERIFY2(!QFile::exists(file), "the portal's answer is removed once read");
    }

    // Whatever else a portal names is left where it is: no file is removed that is not, beyond
    // doubt, its answer to this request. Files that are no picture of the screens are not read.
    void answersThatAreNotTheAnswerAreKept_data() {
        QTest::addColumn<QString>("kind");
        // Tells whether a picture comes back, which is a separate question from removal: the rows
        // with true return the picture and still leave the file in place.
        QTest::addColumn<bool>("read");
        QTest::newRow("a user's document") << "document" << false;
        QTest::newRow("a document in an answer folder") << "document in answer folder" << false;
        QTest::newRow("a picture elsewhere") << "picture elsewhere" << true;
        QTest::newRow("a picture behind a linked folder") << "linked folder" << true;
        QTest::newRow("a picture from before the request") << "older" << true;
        QTest::newRow("a picture of another shape") << "other shape" << false;
        QTest::newRow("remote URI") << "remote" << false;
        QTest::newRow("link to a file") << "link" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("missing file") << "missing" << false;
    }
    void answersThatAreNotTheAnswerAreKept() {
        QFETCH(QString, kind);
        QFETCH(bool, read);
        const QString answers = picturesFolder() + "/Screenshots";
        const QString documents = QDir::homePath() + "/Documents";
        QVERIFY(QDir().mkpath(answers));
        QVERIFY(QDir().mkpath(documents));
        // A short write counts as a failure. The QFile closes when the lambda returns, so the
        // bytes are on disk before the portal code looks at the file.
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        // The escape \x04 ends at the w, which is no hex digit, and there is no zero byte inside,
        // so QByteArray takes the whole literal.
        const QByteArray docx("PK\x03\x04word/document.xml");
        QString uri;
        QString path; // the file the portal names
        QString kept; // the file that must still be there
        // A copy, so that one row can move the time of the request without touching the size.
        PortalScreenshot::Expected asked = expected();
        if (kind == "document") {
            path = documents + "/report.docx";
            QVERIFY(write(path, docx));
        } else if (kind == "document in answer folder") {
            path = answers + "/report.docx";
            QVERIFY(write(path, docx));
        } else if (kind == "picture elsewhere") {
            path = documents + "/photo.png";
            QVERIFY(solid(QSize(80, 30), Qt::red).save(path));
        } else if (kind == "linked folder") {
            // The picture has the right shape and age, and its path seems to lie in the answer
            // folder. Only the resolved path shows that it belongs to Documents, so a check on the
            // written path alone would remove it.
            QVERIFY(solid(QSize(80, 30), Qt::red).save(documents + "/shot.png"));
            QVERIFY(QFile::link(documents, answers + "/linked"));
            path = answers + "/linked/shot.png";
            kept = documents + "/shot.png";
        } else if (kind == "older") {
            path = answers + "/old.png";
            QVERIFY(solid(QSize(80, 30), Qt::red).save(path));
            // The request is moved 60 seconds ahead instead of the file being dated back; either
            // way the file is older than the request. It is still read, but not removed.
            asked.askedAt = QDateTime::currentDateTime().addSecs(60);
        } else if (kind == "other shape") {
            // The shape is the ratio of the sides: 30 × 30 gives 1, while the expected 80 × 30
            // gives about 2.67. A larger picture of the same ratio is accepted, as the 160 × 60
            // one in the bus test shows.
            path = answers + "/square.png";
            QVERIFY(solid(QSize(30, 30), Qt::red).save(path));
        } else if (kind == "remote") {
            // The .invalid domain is reserved and never resolves, so this row cannot reach a real
            // host.
            uri = "https://example.invalid/out.png";
        } else if (kind == "link") {
            // The target would pass as a picture of the screens, so the refusal must come from the
            // link itself.
            kept = documents + "/target.png";
            QVERIFY(solid(QSize(80, 30), Qt::red).save(kept));
            path = answers + "/link.png";
            QVERIFY(QFile::link(kept, path));
        } else if (kind == "folder") {
            path = answers + "/folder.png";
            QVERIFY(QDir().mkpath(path));
        } else {
            path = answers + "/gone.png";
        }
        if (uri.isEmpty())
            uri = QUrl::fromLocalFile(path).toString();
        // For the two link rows kept already names the target; for the others it is the named file
        // itself. The remote row has no path, so kept stays empty and the check below leaves that
        // row out.
        if (kept.isEmpty())
            kept = path;
        QString error;
        const QImage picture = PortalScreenshot::readAnswer(uri, asked, &error);
        QCOMPARE(!picture.isNull(), read);
        // The error text is empty exactly when a picture was returned, so a caller can rely on
        // either.
        QCOMPARE(error.isEmpty(), read);
        if (kind != "missing" && kind != "remote")
            QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
        // QFileInfo::exists follows links, so a link whose target is gone would count as missing;
        // isSymLink still finds the link. This row group checks the named entry as well as what
        // lies behind it.
        if (kind == "link" || kind == "folder" || kind == "linked folder")
            QVERIFY(QFileInfo(path).exists() || QFileInfo(path).isSymLink());
        // Removes the link, not the Documents folder behind it. For rows that made no such link
        // the call does nothing.
        QFile::remove(answers + "/linked");
    }

    // Three screens of 3840 × 4320 side by side: the portal's 11520 × 4320 picture needs more
    // than Qt's default 128 MB to decode; it is read within what its size needs and cut per
    // screen.
    void aLargeDesktopIsReadAndCutPerScreen() {
        const QList<QRect> frames{QRect(0, 0, 3840, 4320), QRect(3840, 0, 3840, 4320),
                                  QRect(7680, 0, 3840, 4320)};
        const QString file = picturesFolder() + "/Screenshots/large.png";
        QVERIFY(QDir().mkpath(picturesFolder() + "/Screenshots"));
        {
            // At 4 bytes a pixel this picture takes 11520 × 4320 × 4 = 199,065,600 bytes, about
            // 190 MB. The inner block frees it and closes the writer's file before the reading
            // starts.
            QImage desktop(11520, 4320, QImage::Format_RGB32);
            desktop.fill(Qt::black);
            desktop.setPixelColor(0, 0, Qt::red);
            desktop.setPixelColor(3840, 0, Qt::green);
            // This mark is in the bottom row, where the other two are in the top row, so a cut
            // that loses height shows up too.
            desktop.setPixelColor(7680, 4319, Qt::blue);
            QImageWriter writer(file, "png");
            // Light compression saves time on a picture this large and loses no pixels.
            writer.setCompression(1);
            QVERIFY(writer.write(desktop));
        }
        QString error;
        const QImage read = PortalScreenshot::readAnswer(
            QUrl::fromLocalFile(file).toString(),
            {QSize(11520, 4320), QDateTime::currentDateTime().addSecs(-5)}, &error);
        QVERIFY2(!read.isNull(), qPrintable(error));
        QVERIFY(!QFile::exists(file));
        const QList<QImage> parts = DesktopCapture::cutPerScreen(read, frames);
        QCOMPARE(parts.size(), 3);
        for (const QImage &part : parts)
            QCOMPARE(part.size(), QSize(3840, 4320));
        QCOMPARE(parts.at(0).pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(parts.at(1).pixelColor(0, 0), QColor(Qt::green));
        QCOMPARE(parts.at(2).pixelColor(0, 4319), QColor(Qt::blue));
    }

    // Through the portal on a private bus: the answer written for the request is read and
    // removed; a user's document the portal names is left where it is.
    void portalAnswersOverTheBus_data() {
        QTest::addColumn<bool>("document");
        QTest::newRow("its screenshot") << false;
        QTest::newRow("a user's document") << true;
    }
    void portalAnswersOverTheBus() {
        QFETCH(bool, document);
        // Declared before the bus, so it is destroyed after it and the folder outlives the daemon
        // using it.
        QTemporaryDir busFolder;
        PrivateSessionBus bus(busFolder.path());
        if (!bus.start())
            QSKIP(qPrintable("no private bus: " + bus.error()));
        StandInShortcutsPortal portal(bus.address());
        QVERIFY(portal.start());
        const QDBusConnection client =
            QDBusConnection::connectToBus(bus.address(), QStringLiteral("capture"));
        const QString folder = document ? QDir::homePath() + "/Documents" : picturesFolder() + "/Screenshots";
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + (document ? "/report.docx" : "/Screenshot.png");
        if (document) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("PK\x03\x04word/document.xml");
        } else {
            // Twice 80 × 30 in each direction, as a screen at scale 2 gives it: the pixel count
            // differs from the request but the shape agrees.
            QVERIFY(solid(QSize(160, 60), Qt::red).save(file));
        }
        portal.setScreenshotAnswer(QUrl::fromLocalFile(file).toString());

        QObject context;
        bool done = false;
        QImage picture;
        QString error;
        // The result comes through the callback, so nothing is compared until done is set. The
        // locals it fills are captured by reference and must outlive the wait.
        PortalScreenshot::take(client, &context, QSize(80, 30), [&](const QImage &p, const QString &e) {
            done = true;
            picture = p;
            error = e;
        });
        QVERIFY(TestHelpers::waitUntil([&] { return done; }));
        QCOMPARE(portal.screenshotsTaken(), 1);
        QCOMPARE(picture.isNull(), document);
        QCOMPARE(error.isEmpty(), !document);
        QCOMPARE(QFile::exists(file), document);
        // Connections are kept by name for the whole process. Without this the next row would be
        // handed the connection to this row's bus, which is gone by then.
        QDBusConnection::disconnectFromBus(QStringLiteral("capture"));
    }

    void desktopPictureIsCutPerScreen() {
        // Two screens side by side, the right one lower; the portal's picture at scale 2.
        const QList<QRect> frames{QRect(0, 0, 100, 50), QRect(100, 20, 60, 40)};
        QImage desktop(320, 120, QImage::Format_RGB32);
        desktop.fill(Qt::black);
        desktop.setPixelColor(0, 0, Qt::red);     // the left screen's top-left
        desktop.setPixelColor(200, 40, Qt::green); // the right screen's top-left
        const QList<QImage> parts = DesktopCapture::cutPerScreen(desktop, frames);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0).size(), QSize(200, 100));
        QCOMPARE(parts.at(1).size(), QSize(120, 80));
        QCOMPARE(parts.at(0).devicePixelRatio(), 2.0);
        QCOMPARE(parts.at(0).pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(parts.at(1).pixelColor(0, 0), QColor(Qt::green));
    }

    void blackPicturesAreTold() {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::black);
        QVERIFY(DesktopCapture::isAllBlack(picture));
        // The last pixel, and the smallest step away from black: its gray value rounds down to 0,
        // so neither a sampled check nor one on gray values would notice it.
        picture.setPixelColor(63, 47, QColor(1, 0, 0));
        QVERIFY(!DesktopCapture::isAllBlack(picture));
        // A null picture has no pixels, but must not be reported as a black one.
        QVERIFY(!DesktopCapture::isAllBlack(QImage()));
    }
};

VELQO_TEST(TestDesktopCapture)
#include "TestDesktopCapture.moc"
