// The browser engine, the text recogniser's Tesseract and the keychain's libsecret are libraries
// of their own, loaded when first needed: this binary links none of them, so what it maps is
// what the layers loaded.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "platform/keychain/Keychain.h"
#include "platform/loader/EngineLibrary.h"
#include "platform/ocr/OcrLanguages.h"
#include "platform/ocr/TextRecognizer.h"
#include "platform/web/WebShell.h"
#include "screen/ScreenPictures.h"
#include "support/PrivateSecretService.h"
#include "support/TestRegistry.h"

namespace {

// Whether a library whose file name contains `part` is mapped into this process.
bool mapped(const QByteArray &part) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QByteArray file = line.mid(line.lastIndexOf('/') + 1);
        if (file.contains(part))
            return true;
    }
    return false;
}

// The threads of this process.
int threads() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

class TestEnginesOnFirstUse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textRecognizerLoadsTesseractOnFirstRead() {
        QVERIFY(!mapped("libtesseract"));
        TextRecognizer recognizer;
        // An empty picture is refused without the engine.
        QCOMPARE(recognizer.recognize(QImage(), QStringLiteral("eng")).error, QStringLiteral("图片为空"));
        // Letting engines go, or asking about them, before any was started loads nothing.
        recognizer.releaseEngines();
        QCOMPARE(recognizer.idleEngines(QStringLiteral("eng")), 0);
        QVERIFY(!mapped("libtesseract"));

        const ScreenPicture p = ScreenPicture::mixed();
        const auto result = recognizer.recognize(p.image, OcrLanguages::packsFor(QStringLiteral("zh-Hans")));
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.lines.size(), p.lineRects.size());
        QVERIFY2(result.lines.first().text.startsWith(QStringLiteral("The quick brown fox")),
                 qPrintable(result.lines.first().text));
        QVERIFY(mapped("libtesseract"));
    }

    // OpenMP loads with Qt, before the application could set OMP_THREAD_LIMIT; Tesseract still
    // reads with one arithmetic thread (its spinning threads cost minutes on a busy desktop).
    // Run in a child process started without the limit the tests otherwise get.
    void tesseractReadsWithOneMathThread() {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("OMP_THREAD_LIMIT"));
        env.insert(QStringLiteral("VELQO_MATH_THREADS_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("TestEnginesOnFirstUse"), QStringLiteral("threadsOfOneRead")});
        QVERIFY(child.waitForFinished(120000));
        const QByteArray out = child.readAll();
        QVERIFY2(out.contains("PASS   : TestEnginesOnFirstUse::threadsOfOneRead()"), out.constData());
        QCOMPARE(child.exitCode(), 0);
    }

    // The child's part of tesseractReadsWithOneMathThread: a one-band read on this thread leaves
    // no OpenMP workers behind (an uncapped region leaves a pool of them for this thread).
    void threadsOfOneRead() {
        if (!qEnvironmentVariableIsSet("VELQO_MATH_THREADS_CHILD"))
            QSKIP("run by tesseractReadsWithOneMathThread");
        QVERIFY(!qEnvironmentVariableIsSet("OMP_THREAD_LIMIT"));
        TextRecognizer recognizer;
        recognizer.setParallelism(1);
        const ScreenPicture p = ScreenPicture::mixed();
        const int before = threads();
        const auto result = recognizer.recognize(p.image, QStringLiteral("eng"));
        QVERIFY2(result.ok(), qPrintable(result.error));
        QVERIFY(!result.lines.isEmpty());
        QVERIFY2(threads() <= before, qPrintable(QStringLiteral("%1 threads before the read, %2 after")
                                                     .arg(before)
                                                     .arg(threads())));
    }

    void webEngineComesWithTheFirstShownView() {
        QVERIFY(!mapped("libQt6WebEngineCore"));
        WebShell shell;
        shell.resize(320, 200);
        shell.addScriptMessageHandler(QStringLiteral("ping"), [](const WebScriptMessage &) {});
        shell.addUserScript(QStringLiteral("window.velqoMark = 'set';"));
        // Made, told what to offer, not yet shown: nothing loaded.
        QVERIFY(!shell.hasEngine());
        QVERIFY(!mapped("libQt6WebEngineCore"));
        QVERIFY(!mapped("velqo_platform_web_engine"));

        QSignalSpy finished(&shell, &WebShell::loadFinished);
        shell.show();
        QVERIFY(shell.hasEngine());
        QVERIFY(mapped("libQt6WebEngineCore"));
        QVERIFY(EngineLibrary::isLoaded(QStringLiteral("velqo_platform_web_engine")));

        // What it was told before the engine came reaches the page.
        shell.setHtml(QStringLiteral("<html><body>hello</body></html>"), QUrl(QStringLiteral("https://example.invalid/")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.first().first().toBool(), true);
        QVariant result;
        shell.evaluateJavaScript(
            QStringLiteral("window.velqoMark + ':' + typeof window.webkit.messageHandlers.ping.postMessage"),
            [&result](const QVariant &r) { result = r; });
        QTRY_COMPARE_WITH_TIMEOUT(result.toString(), QStringLiteral("set:function"), 20000);
    }

    // Without a session bus nothing is tried and nothing loaded; with the Secret Service the
    // first secret stored brings libsecret, and the secret is read back through it.
    void keychainLoadsLibsecretWithTheFirstSecret() {
        QVERIFY(!mapped("libsecret"));
        qputenv("DBUS_SESSION_BUS_ADDRESS", "");
        QVERIFY(!Keychain::shared().storeNow(QStringLiteral("engines"), QStringLiteral("pw")));
        QVERIFY(!Keychain::shared().readNow(QStringLiteral("engines")));
        QVERIFY(!mapped("libsecret"));
        QVERIFY(!EngineLibrary::isLoaded(QStringLiteral("velqo_platform_keychain_engine")));

        PrivateSecretService secrets;
        QVERIFY2(secrets.start(), qPrintable(secrets.error()));
        qputenv("DBUS_SESSION_BUS_ADDRESS", secrets.busAddress().toUtf8());
        QVERIFY(Keychain::shared().storeNow(QStringLiteral("engines"), QStringLiteral("pw")));
        QVERIFY(mapped("libsecret"));
        QCOMPARE(Keychain::shared().readNow(QStringLiteral("engines")), std::optional<QString>(QStringLiteral("pw")));
        QVERIFY(Keychain::shared().removeNow(QStringLiteral("engines")));
        QVERIFY(!Keychain::shared().readNow(QStringLiteral("engines")));
        qputenv("DBUS_SESSION_BUS_ADDRESS", "");
    }

    void preparedEnginesServeTheFirstRead() {
        TextRecognizer recognizer;
        recognizer.setParallelism(2);
        const QString packs = OcrLanguages::packsFor(QStringLiteral("en-US"));
        recognizer.prepareInBackground(packs);
        recognizer.prepareInBackground(packs); // once per language set
        const ScreenPicture p = ScreenPicture::mixed();
        // A read while the engines start waits for them and reads with them.
        const auto result = recognizer.recognize(p.image, packs);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QVERIFY2(result.lines.first().text.startsWith(QStringLiteral("The quick brown fox")),
                 qPrintable(result.lines.first().text));
    }

    void missingPackIsReportedByTheBackgroundPreparation() {
        TextRecognizer recognizer;
        recognizer.prepareInBackground(QStringLiteral("eng+xyz_none"));
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const auto result = recognizer.recognize(picture, QStringLiteral("eng+xyz_none"));
        QVERIFY(!result.ok());
        QVERIFY2(result.error.contains(QStringLiteral("xyz_none")), qPrintable(result.error));
    }
};

VELQO_TEST(TestEnginesOnFirstUse)
#include "TestEnginesOnFirstUse.moc"
