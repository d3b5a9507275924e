#include <QDir>
#include <QFile>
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
    void modifierMasks_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("mask");
        QTest::newRow("command is Super (Mod4)") << int(HotKeyModifier::command) << 0x40;
        QTest::newRow("option is Alt (Mod1)") << int(HotKeyModifier::option) << 0x08;
        QTest::newRow("control is Ctrl") << int(HotKeyModifier::control) << 0x04;
        QTest::newRow("shift") << int(HotKeyModifier::shift) << 0x01;
        QTest::newRow("control+option") << int(HotKeyModifier::control | HotKeyModifier::option) << 0x0c;
    }

    void modifierMasks() {
        QFETCH(int, modifiers);
        QFETCH(int, mask);
        QCOMPARE(int(HotKeyCombo::x11ModifierMask(HotKeyModifiers::fromInt(modifiers))), mask);
    }

    void lockVariantsAreGrabbedToo() {
        // Caps Lock (0x02) and Num Lock (usually Mod2, 0x10) in every combination.
        QCOMPARE(HotKeyCombo::grabMasks(0x40, 0x10), QList<quint16>({0x40, 0x42, 0x50, 0x52}));
        QCOMPARE(HotKeyCombo::grabMasks(0x08, 0), QList<quint16>({0x08, 0x0a}));
    }

    void keyNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("keysym");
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
        QVERIFY(TestHelpers::waitUntil([&] { return !GlobalHotKey::isSupported(&reason); }, 20000));
        QVERIFY(reason.contains("no X11 display"));
        int presses = 0;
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
        CrashReporter::install(QDir::homePath() + "/crash-logs");
        const QString folder = CrashReporter::logFolder();
        QVERIFY(!folder.isEmpty());
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            struct rlimit none {};
            ::setrlimit(RLIMIT_CORE, &none); // no core file from the test
            ::raise(sig);
            ::_exit(0); // not reached
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // The process still dies of the signal.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), sig);

        const QStringList logs =
            QDir(folder).entryList({QStringLiteral("crash-*-%1.log").arg(child)}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        QFile f(QDir(folder).filePath(logs.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY2(text.startsWith("Velqo " VELQO_VERSION " crashed: signal " + QByteArray::number(sig) + " (" +
                                 name + ")\nbacktrace:\n"),
                 text.constData());
        QVERIFY(text.count('\n') > 3); // frames follow
        QCOMPARE(f.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
};

VELQO_TEST(TestPlatformLayers)
#include "TestPlatformLayers.moc"
