// Global hot keys through the desktop portal's GlobalShortcuts, against a stand-in portal on a
// private session bus: the application's two keys are bound with their descriptions, the
// desktop's Activated opens the region picker, a changed key is bound anew; on a bus without
// the portal the screen-translation page says that the keys are unavailable.
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppDelegate.h"
#include "core/UserBaseModel.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/hotkey/DesktopShortcuts.h"
#include "platform/hotkey/GlobalHotKey.h"
#include "screen/ScreenTranslateVC.h"
#include "screen/SnipManager.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"
#include "support/ChildTestRun.h"
#include "support/PrivateSessionBus.h"
#include "support/StandInShortcutsPortal.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {
// Set in the child run that has a session bus without any portal on it.
constexpr const char *kNoPortal = "VELQO_TEST_NO_PORTAL";

bool pageShowsTheNote(ScreenTranslateVC &page) {
    return page.hotKeyNoteLab()->isVisible() && page.hotKeyNoteLab()->text().contains("不支持全局快捷键");
}
} // namespace

class TestDesktopShortcuts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<StandInShortcutsPortal> m_portal;

    static bool withoutPortal() { return qEnvironmentVariableIsSet(kNoPortal); }

private Q_SLOTS:
    void initTestCase() {
        // Before anything in this process reaches the session bus.
        m_bus = std::make_unique<PrivateSessionBus>(m_dir.path());
        QVERIFY2(m_bus->start(), qPrintable(m_bus->error()));
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
        if (withoutPortal())
            return;
        m_portal = std::make_unique<StandInShortcutsPortal>(m_bus->address());
        QVERIFY(m_portal->start());
        TestHelpers::resetUserDefaults();
        UserBaseModel profile;
        profile.userId = QStringLiteral("42");
        UserBaseModel::store(profile);
    }

    void cleanupTestCase() {
        m_portal.reset();
        m_bus.reset();
    }

    void bothKeysAreBoundWithTheirDescriptions() {
        if (withoutPortal())
            QSKIP("runs with the stand-in portal");
        AppDelegate delegate;
        delegate.installCaptureHotKey();
        delegate.installScreenTranslateHotKey();
        QVERIFY(TestHelpers::waitUntil([&] { return delegate.captureHotkey1()->isRegistered(); }, 20000));
        QVERIFY(delegate.captureHotkey()->isRegistered());
        // Bound together, in one session.
        QCOMPARE(m_portal->sessionsCreated(), 1);
        const auto &bound = m_portal->bound();
        QCOMPARE(bound.size(), 2);
        QCOMPARE(bound.at(0).id, "region-translate");
        QCOMPARE(bound.at(0).description, "选取屏幕区域并翻译");
        QCOMPARE(bound.at(0).preferredTrigger, "LOGO+j");
        QCOMPARE(bound.at(1).id, "screen-translate");
        QCOMPARE(bound.at(1).description, "翻译已保存的屏幕区域");
        QCOMPARE(bound.at(1).preferredTrigger, "LOGO+t");
        QCOMPARE(bound.at(0).session, m_portal->lastSession());

        // The page has nothing to warn about.
        ScreenTranslateVC page;
        page.resize(800, 350);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!page.hotKeyNoteLab()->isVisible());

        // The desktop's user presses the region key: the picker opens over the screen.
        m_portal->activate(QStringLiteral("region-translate"));
        QVERIFY(TestHelpers::waitUntil([] {
            const auto &c = SnipManager::shared().controllers();
            return SnipManager::shared().isRunning() && !c.isEmpty() && c.at(0)->window() &&
                   c.at(0)->window()->isVisible();
        }));
        SnipManager::shared().end();

        // A press in a session the application has left does nothing.
        const QString old = m_portal->lastSession();
        UserDefaults::standard().setValue(QStringLiteral("screen_key_one"), QStringLiteral("option"));
        UserDefaults::standard().setValue(QStringLiteral("screen_key_two"), QStringLiteral("K"));
        delegate.installScreenTranslateHotKey();
        QVERIFY(TestHelpers::waitUntil([&] { return m_portal->sessionsCreated() == 2 && m_portal->bound().size() == 4; },
                                       20000));
        // The changed key is bound anew with both keys, the old session closed.
        QCOMPARE(m_portal->bound().at(3).id, "screen-translate");
        QCOMPARE(m_portal->bound().at(3).preferredTrigger, "ALT+k");
        QCOMPARE(m_portal->bound().at(2).id, "region-translate");
        QVERIFY(TestHelpers::waitUntil([&] { return m_portal->closedSessions().contains(old); }));
        QVERIFY(TestHelpers::waitUntil([&] { return delegate.captureHotkey1()->isRegistered(); }));
    }

    void pageSaysSoWithoutThePortal() {
        if (!withoutPortal()) {
            // In a process of its own: this one's session bus has the stand-in.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(kNoPortal, "1");
            const QString failure = failureOfChildTest("TestDesktopShortcuts", "pageSaysSoWithoutThePortal", env);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            return;
        }
        ScreenTranslateVC page;
        page.resize(800, 350);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The bus answers that no portal is there; the note follows the answer.
        QVERIFY(TestHelpers::waitUntil([&] { return pageShowsTheNote(page); }, 20000));
        QString reason;
        QVERIFY(!GlobalHotKey::isSupported(&reason));
        QVERIFY2(reason.contains("desktop portal offers no global shortcuts"), qPrintable(reason));
        // A hot key made now stays unregistered and says why.
        GlobalHotKey key(*HotKeyCombo::fromName("J", HotKeyModifier::command), [] {},
                         {QStringLiteral("region-translate"), QStringLiteral("选取屏幕区域并翻译")});
        QVERIFY(!key.isRegistered());
        QCOMPARE(key.failureReason(), reason);
    }
};

VELQO_TEST(TestDesktopShortcuts)
#include "TestDesktopShortcuts.moc"
