/*
 * Pins down how two version strings are ordered and how an update reply is read into a model.
 * Versions compare segment by segment as numbers, missing segments count as 0, and a string with
 * an unreadable segment counts as 0 as a whole. The table feeds compareVersions, and isNewerThan
 * has to agree with its sign. Reply reading tolerates absent fields and a reply that is no object.
 */
#include <QJsonObject>
#include <QTest>

#include "core/VersionModel.h"
#include "support/TestRegistry.h"

class TestVersionRule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void compare_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("local");
        QTest::addColumn<int>("order");
        // Segments compare as numbers: 10 is greater than 9, although as text "10" would sort
        // before "9".
        QTest::newRow("later patch") << "1.2.10"
                                     << "1.2.9" << 1;
        QTest::newRow("later minor over two-digit patch") << "1.3.0"
                                                          << "1.2.10" << 1;
        QTest::newRow("major over longer version") << "2.0"
                                                   << "1.9.9" << 1;
        QTest::newRow("1.2.10 is older than 1.3.0") << "1.2.10"
                                                    << "1.3.0" << -1;
        QTest::newRow("equal") << "1.2.5"
                               << "1.2.5" << 0;
        QTest::newRow("missing segment counts 0") << "1.2"
                                                  << "1.2.0" << 0;
        QTest::newRow("extra zero segment") << "1.2.0.0"
                                            << "1.2" << 0;
        QTest::newRow("extra segment is newer") << "1.2.0.1"
                                                << "1.2" << 1;
        QTest::newRow("leading zeros") << "1.02"
                                       << "1.2" << 0;
        // The whole string falls back to 0, not just its last segment: if only that segment were
        // zeroed, 1.0.0 would beat 0 and the order would be 1.
        QTest::newRow("pre-release text reads 0") << "1.0.0-beta"
                                                  << "0" << 0;
        QTest::newRow("pre-release text is older than anything") << "1.0.0-beta"
                                                                 << "0.0.1" << -1;
        QTest::newRow("empty reads 0") << ""
                                       << "0" << 0;
        QTest::newRow("empty segment reads 0") << "1..2"
                                               << "0" << 0;
        QTest::newRow("spaces read 0") << " 1.2"
                                       << "0" << 0;
        QTest::newRow("sign reads 0") << "+1.2"
                                      << "0" << 0;
        // A segment too large for 64 bits neither wraps nor is capped; it makes the whole version
        // 0, even though the leading 1 is readable.
        QTest::newRow("segment beyond 64 bits reads 0") << "1.99999999999999999999999"
                                                        << "0" << 0;
        QTest::newRow("any version beats an unreadable local") << "0.0.1"
                                                               << "dev" << 1;
    }

    void compare() {
        QFETCH(QString, server);
        QFETCH(QString, local);
        QFETCH(int, order);
        QCOMPARE(VersionModel::compareVersions(server, local), order);
        // Swapping the arguments must flip the sign, so the rows also cover the opposite order
        // without being listed twice.
        QCOMPARE(VersionModel::compareVersions(local, server), -order);
        VersionModel m;
        m.version = server;
        // Newer is strict: equal versions such as 1.2 and 1.2.0 offer no update.
        QCOMPARE(m.isNewerThan(local), order > 0);
    }

    void readsTheReplyLeniently() {
        const VersionModel m = VersionModel::fromReply(QJsonObject{{"code", 7},
                                                                   {"version", "1.3.0"},
                                                                   {"isForce", true},
                                                                   {"enable", true},
                                                                   {"package", "https://x/y.deb"}});
        QCOMPARE(m.code, 7);
        QCOMPARE(m.version, QString("1.3.0"));
        QVERIFY(m.isForce && m.enable);
        // The reply carries neither content nor createTime, and both come out as empty strings.
        QCOMPARE(m.content, QString());
        QCOMPARE(m.createTime, QString());
        // A null value in place of an object gives a model with its flags off and an empty
        // version.
        const VersionModel empty = VersionModel::fromReply(QJsonValue());
        QVERIFY(!empty.enable && !empty.isForce && empty.version.isEmpty());
        // An empty version reads as 0, the lowest value, so it cannot be newer than the running
        // one.
        QVERIFY(!empty.isNewerThanRunning());
        QCOMPARE(VersionModel::runningVersion(), QString(VELQO_VERSION));
    }
};

VELQO_TEST(TestVersionRule)
#include "TestVersionRule.moc"
