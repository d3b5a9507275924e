/*
 * Exports a session as text or as a copy of its recording and checks what reaches the disk, the
 * clipboard and the user. SessionExporter talks to the user only through the Hooks, so hooks()
 * supplies functions that answer the save question from m_answer and log each message in a list.
 * Failures, notices and the question itself arrive during the call, whereas success is reported
 * later and only while the context object is alive. Tests that expect no success therefore wait
 * longer than that delay before looking.
 */
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include "history/MemoryAudioDevices.h"
#include "history/RecordingTool.h"
#include "history/SessionExporter.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {

// Missing and empty files both give an empty array, so a caller comparing two files must first
// make sure that one has content.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSessionExporter : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The context for the delayed success message; it lives as long as the test object.
    QObject m_page;

    // What the user was asked and shown.
    QString m_answer; // the path the "user" picks; "" cancels
    QStringList m_asked, m_notices, m_failures, m_successes;

    SessionExporter::Hooks hooks() {
        SessionExporter::Hooks h;
        h.choosePath = [this](const QString &name, const QString &ext,
                              std::function<void(const QString &)> done) {
            m_asked << name + "|" + ext;
            // Answers at once, inside the call, where a real save panel would answer later. An
            // export is therefore written by the time exportText returns.
            done(m_answer);
        };
        h.showNotice = [this](const QString &t) { m_notices << t; };
        h.showFailure = [this](const QString &t) { m_failures << t; };
        h.showSuccess = [this](const QString &t) { m_successes << t; };
        h.context = &m_page;
        return h;
    }

    VQHistoryListModel session() {
        VQHistoryListModel e;
        // The .9 must neither appear in the suggested file name nor round it up to 1718000001.
        e.timeStr = 1718000000.9;
        e.fileName = "1718000000";
        for (auto [t, s, r] : {std::tuple{"12:00", "A", "B"}, std::tuple{"12:01", "C", "D"}}) {
            VQTranslationHistoryDetailsModel row = VQTranslationHistoryDetailsModel::makeDefault();
            row.time = t, row.sourceText = s, row.resultText = r;
            e.models.append(row);
        }
        return e;
    }

private Q_SLOTS:
    void init() {
        // m_answer is not reset here; each test sets or clears it before exporting.
        m_asked.clear(), m_notices.clear(), m_failures.clear(), m_successes.clear();
        // A known text, so that a cancelled or failed export can be seen to leave the clipboard
        // alone.
        QGuiApplication::clipboard()->setText("before");
    }

    void textIsWrittenCopiedAndReportedAfterAQuarterSecond() {
        m_answer = m_dir.path() + "/out.txt";
        SessionExporter::exportText(session(), hooks(), "导出成功，地址已复制，粘贴即可查看");
        QCOMPARE(m_asked, QStringList{"1718000000.txt|txt"});
        // Three lines for each row, time, source and result, with line breaks between them but
        // none at the end.
        QCOMPARE(readAll(m_answer), QByteArray("12:00\nA\nB\n12:01\nC\nD"));
        QCOMPARE(QGuiApplication::clipboard()->text(), "file://" + m_answer);
        QVERIFY(m_successes.isEmpty()); // not at once
        QTRY_COMPARE(m_successes, QStringList{"导出成功，地址已复制，粘贴即可查看"});
        QVERIFY(m_failures.isEmpty());
    }

    void cancellingDoesNothing() {
        // An empty path is how the save question reports that the user cancelled.
        m_answer.clear();
        SessionExporter::exportText(session(), hooks(), "ok");
        // 400 ms outlasts the quarter second before a success is shown, so a message sent by
        // mistake would have arrived.
        TestHelpers::drainMainQueue(400);
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
        QVERIFY(m_successes.isEmpty() && m_failures.isEmpty());
    }

    void aFailedWriteIsAFailureNeverASuccess() {
        // A file cannot be opened for writing where a folder has the same name, so the failure
        // does not depend on access rights.
        QDir(m_dir.path()).mkpath("taken.txt"); // a folder where the file should go
        m_answer = m_dir.path() + "/taken.txt";
        SessionExporter::exportText(session(), hooks(), "ok");
        TestHelpers::drainMainQueue(400);
        QCOMPARE(m_failures.size(), 1);
        QVERIFY(m_failures.first().startsWith("导出失败："));
        QVERIFY(m_successes.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    }

    void successIsDroppedWhenThePageIsGone() {
        auto *page = new QObject;
        SessionExporter::Hooks h = hooks();
        // A context of its own, since m_page cannot be deleted in the middle of a test.
        h.context = page;
        m_answer = m_dir.path() + "/gone.txt";
        SessionExporter::exportText(session(), h, "ok");
        // Deleted after the file is written but before the message is due. The file must stay;
        // only the message is dropped.
        delete page;
        TestHelpers::drainMainQueue(400);
        QVERIFY(m_successes.isEmpty());
        QVERIFY(QFile::exists(m_answer));
    }

    void recordingIsCopiedByteForByte() {
        RecordingTool tool(m_dir.path());
        auto audio = useMemoryAudio(tool);
        tool.startRecording("1718000000");
        audio->feed(QVector<qint16>(2000, 7));
        tool.stopRecording();
        const QByteArray original = readAll(m_dir.path() + "/1718000000.caf");
        // Without this check two unreadable files, both read as empty, would pass the comparison
        // below.
        QVERIFY(!original.isEmpty());

        m_answer = m_dir.path() + "/copy.caf";
        SessionExporter::exportRecording(session(), hooks(), tool);
        QCOMPARE(m_asked, QStringList{"1718000000.caf|caf"});
        QCOMPARE(readAll(m_answer), original);
        QTRY_COMPARE(m_successes, QStringList{"导出成功"});

        tool.deleteRecording("1718000000");
        // Removes the question logged by the first export, so that the final check speaks for the
        // second one alone.
        m_asked.clear();
        SessionExporter::exportRecording(session(), hooks(), tool);
        // The missing recording is noticed before the user is asked for a place, and it is a
        // notice, not a failure.
        QCOMPARE(m_notices, QStringList{"原始录音文件不存在或无法读取"});
        QVERIFY(m_asked.isEmpty()); // no save panel
    }
};

VELQO_TEST(TestSessionExporter)
#include "TestSessionExporter.moc"
