/*
 * Damages, alters or blocks a history database on disk, opens it through GRDBDataManager and
 * checks both what becomes of the files and what the user is told. Each test takes a fresh path,
 * prepares the file or its folder with the store closed, and creates a ToldUser before the store
 * it watches, since problems are reported while the store is being constructed. Inner scopes
 * matter throughout: leaving one closes the database, so that the next step works on a file no
 * connection holds.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "HistoryDbQueries.h"
#include "history/GRDBDataManager.h"
#include "platform/notify/NotificationCenter.h"
#include "support/TestRegistry.h"

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Collects what the store tells the user.
struct ToldUser {
    // Stands for the observer at the notification centre. The handler captures this, so the struct
    // has to stay at one address, and a QObject member keeps it from being copied.
    QObject owner;
    QStringList messages;
    ToldUser() {
        NotificationCenter::defaultCenter().addObserver(
            &owner, GRDBDataManager::problemNotification(),
            [this](const Notification &n) { messages << n.userInfo.value("message").toString(); });
    }
};

HistoryRecord session(const QString &fileName) {
    HistoryRecord r;
    r.title = QStringLiteral("会议翻译");
    r.fileName = fileName;
    r.timeStr = 1718000000;
    r.time = QStringLiteral("2024-06-10 12:00:00");
    return r;
}

// A database of a few hundred pages, closed (its journal folded back into the file).
void fill(const QString &path) {
    // The store lives until the end of this function; callers rely on it being closed before they
    // touch the file's bytes or permissions.
    GRDBDataManager db(path);
    const qint64 id = db.insertHistory(session("1718000000.0")).value();
    // The lines go in through one write call instead of 3000 separate ones, and the first failed
    // insert ends it with its status.
    db.dbQueue()->write([&](SqliteConnection &c) {
        for (int i = 0; i < 3000; ++i) {
            TranslationDetailRecord d;
            d.historyId = id;
            d.timeStr = i;
            d.sourceText = QStringLiteral("第 %1 句原文，足够长以占满许多页。").arg(i);
            d.resultText = QStringLiteral("line %1, long enough to fill many pages").arg(i);
            const SqlStatus s = d.insert(c);
            if (!s.ok())
                return s;
        }
        return sqlOk();
    });
}

// Lists bare file names beside the database, such as "history.sqlite.damaged-" with any ending; an
// empty list means that nothing was moved aside.
QStringList damagedCopies(const QString &path) {
    const QFileInfo info(path);
    return QDir(info.absolutePath()).entryList({info.fileName() + ".damaged-*"}, QDir::Files);
}

} // namespace

class TestDamagedDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;
    // Counts up on each call, giving d1, d2 and so on, so rows of a data-driven test do not meet
    // each other's files. The folders do not exist yet: the store or the test has to make them.
    QString freshPath() { return m_dir.path() + QStringLiteral("/d%1/GRDB/history.sqlite").arg(++m_n); }

private Q_SLOTS:
    // A damaged file is moved aside whole under a dated name, a new database takes its place,
    // and the user is told once.
    void damagedFileIsMovedAsideAndReplaced_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("truncated") << "truncate";
        QTest::newRow("garbage header") << "header";
        QTest::newRow("garbage mid-file") << "middle";
    }
    void damagedFileIsMovedAsideAndReplaced() {
        QFETCH(QString, damage);
        const QString path = freshPath();
        fill(path);
        // With no write-ahead log left, the main file holds all the data, so the damage below
        // cannot be made good from a log.
        QVERIFY(!QFileInfo::exists(path + "-wal"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 size = f.size();
            // A file of more than 100 pages keeps its middle far from the header, so the three
            // kinds of damage stay distinct.
            QVERIFY(size > 100 * 4096);
            if (damage == "truncate") {
                // The header survives this cut but still describes a database twice as long.
                QVERIFY(f.resize(size / 2));
            } else {
                // Dividing and multiplying by 4096 rounds down to the start of a page: 201 pages
                // are 823296 bytes, half is 411648, and the write starts at 409600, page 100
                // counted from zero. The header case overwrites the 100 bytes of SQLite's file
                // header instead.
                f.seek(damage == "header" ? 0 : (size / 2 / 4096) * 4096);
                f.write(QByteArray(damage == "header" ? 100 : 4096, char(0xAB)));
            }
        }
        QFile damagedFile(path);
        QVERIFY(damagedFile.open(QIODevice::ReadOnly));
        // Read before the store opens the file, as this is what the copy set aside is compared
        // with.
        const QByteArray damagedBytes = damagedFile.readAll();
        damagedFile.close();

        ToldUser told;
        {
            GRDBDataManager db(path);
            QVERIFY(db.dbQueue());
            QCOMPARE(told.messages.size(), 1);
            QVERIFY2(told.messages.first().contains("已损坏"), qPrintable(told.messages.first()));
            const QStringList copies = damagedCopies(path);
            QCOMPARE(copies.size(), 1);
            const QString copy = QFileInfo(path).absolutePath() + "/" + copies.first();
            // The message has to name the copy, so that the user can find it.
            QVERIFY(told.messages.first().contains(copies.first()));
            QFile kept(copy);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QVERIFY(kept.readAll() == damagedBytes);                           // kept byte for byte
            // In Qt's permission flags 0x0077 covers the group and other bits; the owner's bits
            // lie higher and are masked out.
            QCOMPARE(kept.permissions() & 0x0077, QFileDevice::Permissions()); // owner only

            // The new database works and is owner-only.
            QVERIFY(db.fetchAllHistories().isEmpty());
            const auto id = db.insertHistory(session("new"));
            QVERIFY(id);
            TranslationDetailRecord d;
            d.historyId = *id;
            d.sourceText = "after";
            QVERIFY(db.insertDetail(d));
            QCOMPARE(db.fetchDetailsByTime(*id).size(), 1);
            QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
        }
        // Opened again, the new file is sound: nothing more is said or moved.
        GRDBDataManager again(path);
        // One session is the one written after the damage. The same ToldUser is still listening,
        // so a second message or copy would raise the counts below.
        QCOMPARE(again.fetchAllHistories().size(), 1);
        QCOMPARE(told.messages.size(), 1);
        QCOMPARE(damagedCopies(path).size(), 1);
    }

    // A table dropped behind the store's back (its step still recorded) is made again.
    void droppedTableIsMadeAgain() {
        const QString path = freshPath();
        {
            GRDBDataManager db(path);
            db.insertHistory(session("kept"));
            QVERIFY(
                db.dbQueue()
                    ->write([](SqliteConnection &c) { return c.execute("DROP TABLE translation_details"); })
                    .ok());
        }
        ToldUser told;
        GRDBDataManager db(path);
        QCOMPARE(db.fetchAllHistories().size(), 1);
        TranslationDetailRecord d;
        // The first session in a new database gets id 1, which is the "kept" one above.
        d.historyId = 1;
        d.sourceText = "back";
        QVERIFY(db.insertDetail(d));
        QCOMPARE(db.fetchDetailsByTime(1).size(), 1);
        // Still three recorded steps: the table came back without a step being recorded twice.
        QCOMPARE(scalar(db, "SELECT count(*) FROM velqo_migrations"), qint64(3));
        QVERIFY(told.messages.isEmpty());
        QVERIFY(damagedCopies(path).isEmpty());
    }

    // A folder the store cannot write to: the user is told why, nothing is moved or lost.
    void readOnlyFolderIsExplained_data() {
        QTest::addColumn<QString>("folderState");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder taken by a file") << "blocked"
                                                << "无法创建目录";
        QTest::newRow("read-only, no database yet") << "empty"
                                                    << "没有写入权限";
        QTest::newRow("read-only, existing database") << "existing"
                                                      << "没有写入权限";
    }
    void readOnlyFolderIsExplained() {
        QFETCH(QString, folderState);
        QFETCH(QString, reason);
        const QString path = freshPath();
        const QString folder = QFileInfo(path).absolutePath();
        if (folderState == "blocked") {
            // Makes just the parent of the database's folder, so that the file created next can
            // take the folder's own name.
            QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (::geteuid() == 0) {
            // This skips the two read-only rows; the blocked row does not depend on permissions
            // and runs for the superuser too.
            QSKIP("permissions do not bind the superuser");
        } else {
            QVERIFY(QDir().mkpath(folder));
        }
        // The database has to be written while the folder still allows it.
        if (folderState == "existing")
            fill(path);
        // A missing file counts as 0, so the comparison at the end also covers the rows that start
        // without a database.
        const qint64 size = QFileInfo(path).size();
        // Read and execute let the owner list and enter the folder, but no file can be created in
        // it.
        if (folderState != "blocked")
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        ToldUser told;
        {
            GRDBDataManager db(path);
            QVERIFY(!db.dbQueue());
            // Without a queue the list is empty even in the "existing" row, whose file does hold a
            // session.
            QVERIFY(db.fetchAllHistories().isEmpty());
        }
        // Write permission comes back before the checks that follow, as a failed one returns at
        // once and the temporary folder must still be removable.
        if (folderState != "blocked")
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner));
        QCOMPARE(told.messages.size(), 1);
        QVERIFY2(told.messages.first().contains(reason), qPrintable(told.messages.first()));
        QVERIFY(damagedCopies(path).isEmpty());
        QCOMPARE(QFileInfo(path).size(), size);
    }
};

VELQO_TEST(TestDamagedDatabase)
#include "TestDamagedDatabase.moc"
