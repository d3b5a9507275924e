// How the capture tools read the desktop portal's answer and cut its picture of the desktop
// into the screens' pictures.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "platform/screen/DesktopCapture.h"
#include "platform/screen/PortalScreenshot.h"
#include "support/TestRegistry.h"

class TestDesktopCapture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answerIsReadAndRemoved() {
        QTemporaryDir dir;
        const QString file = dir.filePath("out.png");
        QImage shot(40, 30, QImage::Format_RGB32);
        shot.fill(Qt::red);
        QVERIFY(shot.save(file));
        QString error;
        const QImage read = PortalScreenshot::readAnswer(QUrl::fromLocalFile(file).toString(), &error);
        QCOMPARE(read.size(), QSize(40, 30));
        QCOMPARE(read.pixelColor(3, 3), QColor(Qt::red));
        QVERIFY(error.isEmpty());
        QVERIFY2(!QFile::exists(file), "the portal's file is removed once read");
    }

    void answersThatAreNoPictureFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("remote URI") << "remote";
        QTest::newRow("link to a file") << "link";
        QTest::newRow("folder") << "folder";
        QTest::newRow("not a picture") << "text";
        QTest::newRow("missing file") << "missing";
    }
    void answersThatAreNoPictureFile() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString target = dir.filePath("kept.png");
        QImage(8, 8, QImage::Format_RGB32).save(target);
        QString uri;
        QString path;
        if (kind == "remote") {
            uri = "https://example.invalid/out.png";
        } else if (kind == "link") {
            path = dir.filePath("link.png");
            QVERIFY(QFile::link(target, path));
        } else if (kind == "folder") {
            path = dir.filePath("folder");
            QVERIFY(QDir().mkpath(path));
        } else if (kind == "text") {
            path = dir.filePath("out.png");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        } else {
            path = dir.filePath("gone.png");
        }
        if (uri.isEmpty())
            uri = QUrl::fromLocalFile(path).toString();
        QString error;
        QVERIFY(PortalScreenshot::readAnswer(uri, &error).isNull());
        QVERIFY(!error.isEmpty());
        // Nothing but the portal's own plain file is ever removed.
        QVERIFY(QFile::exists(target));
        if (kind == "link" || kind == "folder")
            QVERIFY(QFileInfo::exists(path) || QFileInfo(path).isSymLink());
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
        picture.setPixelColor(63, 47, QColor(1, 0, 0));
        QVERIFY(!DesktopCapture::isAllBlack(picture));
        QVERIFY(!DesktopCapture::isAllBlack(QImage()));
    }
};

VELQO_TEST(TestDesktopCapture)
#include "TestDesktopCapture.moc"
