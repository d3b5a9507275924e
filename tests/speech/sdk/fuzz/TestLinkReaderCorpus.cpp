/*
 * Replays the files of the corpus directory, each a complete harness input with its control byte,
 * and checks the LinkReaderRun that comes back. One test takes its rows from whatever the
 * directory holds and checks only what is true of any input; the other names certain files and
 * compares their whole outcome. A new file is therefore covered by the first test at once, and by
 * the second only when a row is added for it.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "LinkReaderHarness.h"
#include "support/TestRegistry.h"

namespace {

// A file that cannot be opened gives an empty array, which everySeedEndsTheLink rejects before
// feeding it.
QByteArray seed(const QString &name) {
    QFile f(QStringLiteral(VELQO_LINK_FUZZ_CORPUS "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

LinkReaderRun feed(const QByteArray &input) {
    return feedLinkReader(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

} // namespace

// The seed corpus of the link reader's fuzzer, replayed through the fuzzer's own harness: the
// link ends every input, and the seeds that say what they hold get that outcome.
class TestLinkReaderCorpus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everySeedEndsTheLink_data() {
        QTest::addColumn<QString>("name");
        const QStringList names =
            QDir(QStringLiteral(VELQO_LINK_FUZZ_CORPUS)).entryList(QDir::Files, QDir::Name);
        // A wrong or empty directory would otherwise leave the test with no rows to run.
        QVERIFY(names.size() >= 10);
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void everySeedEndsTheLink() {
        QFETCH(QString, name);
        const QByteArray input = seed(name);
        QVERIFY(!input.isEmpty());
        const LinkReaderRun run = feed(input);
        QVERIFY(run.ended);
        // Exactly one of the two endings, and the line below ties `disconnected` to a link that
        // had opened.
        QVERIFY(run.failed != run.disconnected);
        QCOMPARE(run.connected, run.disconnected);
    }

    void seedsGiveWhatTheyHold_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("closeCode");
        QTest::addColumn<QList<QByteArray>>("messages");
        QTest::newRow("refused upgrade") << "upgrade-refused" << false << 0 << QList<QByteArray>{};
        QTest::newRow("wrong accept") << "upgrade-wrong-accept" << false << 0 << QList<QByteArray>{};
        // 1006 is the code for a connection that ended without a close frame, as when the harness
        // just shuts its side down.
        QTest::newRow("text") << "text-hello" << true << 1006 << QList<QByteArray>{"hello"};
        // The fragments arrive as one message, and the ping between them adds none.
        QTest::newRow("fragments around a ping")
            << "fragments-with-ping" << true << 1006 << QList<QByteArray>{"abcdef"};
        QTest::newRow("pings, then text") << "pings-then-text" << true << 1006 << QList<QByteArray>{"done"};
        QTest::newRow("close 4002") << "close-4002" << true << 4002 << QList<QByteArray>{};
        // From here the link itself ends the connection over what it read, each kind of fault with
        // its own code.
        QTest::newRow("bad UTF-8") << "bad-utf8" << true << 1007 << QList<QByteArray>{};
        QTest::newRow("too big") << "too-big" << true << 1009 << QList<QByteArray>{};
        QTest::newRow("masked") << "masked-frame" << true << 1002 << QList<QByteArray>{};
    }
    void seedsGiveWhatTheyHold() {
        QFETCH(QString, name);
        QFETCH(bool, opens);
        QFETCH(int, closeCode);
        QFETCH(QList<QByteArray>, messages);
        const LinkReaderRun run = feed(seed(name));
        QVERIFY(run.ended);
        QCOMPARE(run.connected, opens);
        QCOMPARE(run.failed, !opens);
        // Only the disconnected handler sets the code, so it says nothing about a link that never
        // opened.
        if (opens)
            QCOMPARE(run.closeCode, closeCode);
        QCOMPARE(run.messages, messages);
    }
};

VELQO_TEST(TestLinkReaderCorpus)
#include "TestLinkReaderCorpus.moc"
