/*
 * Runs one remember, load and inspect sequence on a reset defaults store. Both callbacks are
 * waited for because they may come later than the call that takes them. The order matters: loading
 * and the raw file search both look at what remembering left behind.
 */
#include <QTest>

#include "platform/defaults/UserDefaults.h"
#include "platform/keychain/Keychain.h"
#include "core/RememberedAccount.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

// Without a Secret Service the account is remembered, the password is not, and it never
// lands in the defaults file.
class TestRememberedAccount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutSecretServiceNothingIsKeptInTheClear() {
        TestHelpers::resetUserDefaults();
        qputenv("DBUS_SESSION_BUS_ADDRESS", "");
        QVERIFY(!Keychain::sessionBusKnown());

        // Starts as the opposite of the expected result, so the check below passes only if the
        // callback wrote false.
        bool stored = true;
        bool done = false;
        RememberedAccount::remember("alice", "pw-secret", nullptr, [&](bool ok) {
            stored = ok;
            done = true;
        });
        QVERIFY(TestHelpers::waitUntil([&] { return done; }));
        QVERIFY(!stored);
        QCOMPARE(RememberedAccount::account(), QString("alice"));

        std::optional<QString> password = QString("x");
        done = false;
        QObject context;
        RememberedAccount::loadPassword(&context, [&](std::optional<QString> p) {
            password = p;
            done = true;
        });
        QVERIFY(TestHelpers::waitUntil([&] { return done; }));
        QVERIFY(!password);

        // Pending values must be on disk first, or the search could pass on an outdated file.
        UserDefaults::standard().flush();
        QFile f(UserDefaults::standard().filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("pw-secret"));
    }
};

VELQO_TEST(TestRememberedAccount)
#include "TestRememberedAccount.moc"
