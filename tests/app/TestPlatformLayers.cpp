/*
 * Checks the lower layers from three sides: which shared libraries each built binary pulls in, how
 * hot keys turn into X11 masks and key symbols, and what a process leaves behind when a fatal
 * signal ends it. The table-driven tests take their rows from the matching _data slot. The library
 * checks need the built application and skip without it; the hot key checks compare computed
 * values or run without an X11 display. The crash check lets a forked child die and reads its log
 * from the parent.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/crash/CrashReporter.h"
#include "platform/hotkey/GlobalHotKey.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

class TestPlatformLayers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each layer's library loads what its layer uses and no more (ldd lists every library the
    // dynamic loader maps with it): the layers form a graph, and the engines come on first use.
    void librariesLoadOnlyWhatTheirLayerUses_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("unwanted");
        QTest::addColumn<QString>("wanted");
        QTest::newRow("base") << "libvelqo_platform.so"
                              << "Qt6Gui|Qt6Widgets|Qt6Network|WebEngine|tesseract|pulse|secret|xcb" << "Qt6Core";
        QTest::newRow("speech client") << "libvelqo_platform_speechsdk.so"
                                       << "Qt6Widgets|Qt6Gui|Qt6WebSockets|WebEngine|tesseract|lept|velqo_core|velqo_uikit"
                                       << "libssl";
        QTest::newRow("web views") << "libvelqo_platform_web.so" << "WebEngine|WebChannel" << "Qt6Widgets";
        QTest::newRow("text recognition") << "libvelqo_platform_ocr.so" << "tesseract|lept" << "Qt6Gui";
        QTest::newRow("web engine") << "libvelqo_platform_web_engine.so" << "tesseract" << "Qt6WebEngineCore";
        QTest::newRow("recognition engine") << "libvelqo_platform_ocr_engine.so" << "WebEngine" << "tesseract";
        QTest::newRow("screen feature") << "libvelqo_screen.so" << "velqo_speech|velqo_session|velqo_history|WebEngine"
                                        << "velqo_platform_ocr";
        QTest::newRow("sign-in") << "libvelqo_signin.so" << "velqo_speech|velqo_session|velqo_history|WebEngine"
                                 << "velqo_platform_web";
        // The file name has a hyphen and the wanted library an underscore, so the two are not the
        // same thing. "_engine" bars both engine libraries listed above, while the light web and
        // text recognition layers stay allowed.
        QTest::newRow("application") << "velqo-app" << "WebEngine|WebChannel|tesseract|lept|_engine"
                                     << "velqo_app";
    }

    void librariesLoadOnlyWhatTheirLayerUses() {
        QFETCH(QString, file);
        QFETCH(QString, unwanted);
        QFETCH(QString, wanted);
        const QString app = qEnvironmentVariable("VELQO_APP_BINARY");
        if (app.isEmpty())
            QSKIP("needs the built app (VELQO_APP_BINARY)");
        // The libraries are looked up in the folder of the application binary, so only that one
        // path has to be configured.
        const QString path = QFileInfo(app).dir().filePath(file);
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {path});
        QVERIFY(ldd.waitForFinished(30000));
        const QString loaded = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        // This has to be checked as well as the wanted name: for a missing library ldd prints its
        // name followed by "not found", and the name alone would satisfy the next check.
        QVERIFY2(!loaded.contains(QLatin1String("not found")), qPrintable(loaded));
        QVERIFY2(loaded.contains(wanted), qPrintable(loaded));
        // The unwanted column is a pattern with alternatives, the wanted one a plain substring.
        // ldd also lists indirect dependencies, so a library pulled in through another layer is
        // caught too.
        const QRegularExpressionMatch hit = QRegularExpression(unwanted).match(loaded);
        QVERIFY2(!hit.hasMatch(), qPrintable(file + " loads " + hit.captured()));
    }

    void modifierMasks_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("mask");
        QTest::newRow("command is Super (Mod4)") << int(HotKeyModifier::command) << 0x40;
        QTest::newRow("option is Alt (Mod1)") << int(HotKeyModifier::option) << 0x08;
        QTest::newRow("control is Ctrl") << int(HotKeyModifier::control) << 0x04;
        QTest::newRow("shift") << int(HotKeyModifier::shift) << 0x01;
        // Masks combine bit by bit: 0x04 for control and 0x08 for option give 0x0c.
        QTest::newRow("control+option") << int(HotKeyModifier::control | HotKeyModifier::option) << 0x0c;
    }

    void modifierMasks() {
        QFETCH(int, modifiers);
        QFETCH(int, mask);
        QCOMPARE(int(HotKeyCombo::x11ModifierMask(HotKeyModifiers::fromInt(modifiers))), mask);
    }

    // An X11 key grab matches the exact modifier state, so a grab for 0x40 alone would stay silent
    // while a lock key is on. With Num Lock at 0x10 the variants are 0x40, 0x40|0x02 = 0x42,
    // 0x40|0x10 = 0x50 and 0x52. A Num Lock mask of 0 leaves just the Caps Lock pair, without
    // duplicates.
    void lockVariantsAreGrabbedToo() {
        // Caps Lock (0x02) and Num Lock (usually Mod2, 0x10) in every combination.
        QCOMPARE(HotKeyCombo::grabMasks(0x40, 0x10), QList<quint16>({0x40, 0x42, 0x50, 0x52}));
        QCOMPARE(HotKeyCombo::grabMasks(0x08, 0), QList<quint16>({0x08, 0x0a}));
    }

    void keyNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("keysym");
        // Letters give the lower-case key symbol whichever case the name has: "J" is 0x6a, not
        // 0x4a.
        QTest::newRow("J") << "J" << 0x6a;
        QTest::newRow("t") << "t" << 0x74;
        QTest::newRow("7") << "7" << 0x37;
        QTest::newRow("Escape") << "escape" << 0xff1b;
        QTest::newRow("F12") << "F12" << 0xffc9;
        QTest::newRow("?") << "?" << 0;
        QTest::newRow("F13") << "F13" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void keyNames() {
        QFETCH(QString, name);
        QFETCH(int, keysym);
        // A name without a key symbol yields an empty optional, which the table writes as 0.
        QCOMPARE(int(HotKeyCombo::keysymForName(name).value_or(0)), keysym);
    }

    void describe() {
        QCOMPARE(HotKeyCombo::fromName("j", HotKeyModifier::command)->describe(), QStringLiteral("Super+J"));
        QCOMPARE(HotKeyCombo::fromName("t", HotKeyModifier::control | HotKeyModifier::option)->describe(),
                 QStringLiteral("Ctrl+Alt+T"));
    }

    void withoutX11TheHotKeyStaysUnregistered() {
        // Tests run on Qt's offscreen platform: no X11 connection, and no desktop portal on
        // whatever session bus there is (its answer may take a moment).
        QString reason;
        // Polled because the first answers may come before the portal question is settled; the
        // reason kept is the one from the last call.
        QVERIFY(TestHelpers::waitUntil([&] { return !GlobalHotKey::isSupported(&reason); }, 20000));
        QVERIFY(reason.contains("no X11 display"));
        int presses = 0;
        // The handler holds a reference to the counter, so the counter is declared first and
        // outlives the key.
        GlobalHotKey key(*HotKeyCombo::fromName("J", HotKeyModifier::command), [&presses] { ++presses; },
                         {QStringLiteral("test-key"), QStringLiteral("测试")});
        QVERIFY(!key.isRegistered());
        QCOMPARE(key.failureReason(), reason);
        key.trigger(); // the handler itself still works
        QCOMPARE(presses, 1);
    }

    void fatalSignalWritesABacktrace_data() {
        QTest::addColumn<int>("sig");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("segmentation fault") << int(SIGSEGV) << QByteArray("SIGSEGV");
        // The web engine ends the process with a trap when it cannot go on.
        QTest::newRow("trap") << int(SIGTRAP) << QByteArray("SIGTRAP");
    }

    void fatalSignalWritesABacktrace() {
        QFETCH(int, sig);
        QFETCH(QByteArray, name);
        // Installed before the fork, so that the child inherits the signal handling and the log
        // folder.
        CrashReporter::install(QDir::homePath() + "/crash-logs");
        const QString folder = CrashReporter::logFolder();
        QVERIFY(!folder.isEmpty());
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The child makes only plain system calls and never returns into the test framework.
        // Should the signal not end it, _exit(0) leaves without running the parent's exit
        // handlers, and the WIFSIGNALED check then fails.
        if (child == 0) {
            struct rlimit none {};
            ::setrlimit(RLIMIT_CORE, &none); // no core file from the test
            ::raise(sig);
            ::_exit(0); // not reached
        }
        int status = 0;
        // Waiting for the child's end also makes sure that its log is finished before it is read.
        QCOMPARE(::waitpid(child, &status, 0), child);
        // The process still dies of the signal.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), sig);

        // The child's process id ends the file name, so logs of the other row or of earlier runs
        // in the same folder are not counted.
        const QStringList logs =
            QDir(folder).entryList({QStringLiteral("crash-*-%1.log").arg(child)}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        QFile f(QDir(folder).filePath(logs.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY2(text.startsWith("Velqo " VELQO_VERSION " crashed: signal " + QByteArray::number(sig) + " (" +
                                 name + ")\nbacktrace:\n"),
                 text.constData());
        // The two header lines account for two line breaks, so more than three means at least two
        // further lines.
        QVERIFY(text.count('\n') > 3); // frames follow
        // The log must be unreadable for group and others: masking with those two bits has to
        // leave nothing.
        QCOMPARE(f.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
};

VELQO_TEST(TestPlatformLayers)
#include "TestPlatformLayers.moc"
