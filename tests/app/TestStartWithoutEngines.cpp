// The built application starts without the web engine, the text recogniser's Tesseract and the
// keychain's libsecret: they are loaded when a web view is first shown, a region first read or
// a secret first asked for. Nor does it make a GL
// context at start: the GL driver (on a software renderer LLVM with it) comes with the first
// web view.
#include <QFile>
#include <QTest>

#include "support/AppUnderX.h"
#include "support/TestRegistry.h"

class TestStartWithoutEngines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstWindowComesWithoutWebEngineOrTesseract() {
        if (const QString missing = AppUnderX::missing(); !missing.isEmpty())
            QSKIP(qPrintable("needs " + missing));
        AppUnderX app;
        QVERIFY(app.start());
        QTRY_VERIFY_WITH_TIMEOUT(!app.windows().isEmpty(), 30000);
        QVERIFY(app.isRunning());
        QFile maps(QStringLiteral("/proc/%1/maps").arg(app.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libQt6Widgets")); // the maps of the right process
        for (const char *engine : {"libQt6WebEngineCore", "libQt6WebChannel", "libtesseract", "liblept",
                                   "libsecret", "velqo_platform_web_engine", "velqo_platform_ocr_engine",
                                   "velqo_platform_keychain_engine"})
            QVERIFY2(!mapped.contains(engine), engine);
        // A GL driver: GLX's and EGL's vendor libraries (libGLX_mesa …) and DRI drivers.
        for (const char *driver : {"libGLX_", "libEGL_", "_dri.so", "libLLVM"})
            QVERIFY2(!mapped.contains(driver), driver);
        // No start of the process over again (OpenMP's limit comes with the recogniser now).
        QVERIFY(!app.log().contains("engine velqo_platform"));
        app.stop();
    }
};

VELQO_TEST(TestStartWithoutEngines)
#include "TestStartWithoutEngines.moc"
