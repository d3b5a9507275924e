/*
 * Drives DocumentTranslationTask from a picked file to the end of its poll, with a fake backend
 * giving the answers. An upload reply brings a task id, status requests for that id follow, and
 * each status handled updates the record in Defaults and calls renderLastRecord. The backend is
 * shared by all tests, so init() clears its replies and requests and resets the user defaults
 * before each row. Time is mostly under the test's control: a manual timer takes the place of the
 * wait between polls and must be set before the upload starts.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include "DocumentFiles.h"
#include "core/Defaults.h"
#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "document/DocumentTranslationTask.h"
#include "platform/defaults/UserDefaults.h"
#include "support/FakeBackend.h"
#include "support/ManualDelayTimer.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

namespace {
// Spelt out here and not taken from DocumentTranslationTask, so a changed path there makes these
// tests fail instead of following along.
const QString kUploadPath = QStringLiteral("/api/Translation/AzureDocumentUpload");
const QString kStatusPath = QStringLiteral("/api/Translation/AzureDocumentStatus");
// Both code fields hold the same text, so these tests cannot tell which of the two is sent as the
// target.
const LanguageListModel kEnglish{"Y", "英语", "en", "en"};
const LanguageListModel kChinese{"Z", "中文", "zh-Hans", "zh-Hans"};
} // namespace

// The upload of a document and the poll of its translation task, against the stand-in.
class TestDocumentTask : public QObject {
    Q_OBJECT

    FakeBackend *m_backend = nullptr;
    // One directory serves the whole class and is deleted with the test object. Tests that write
    // the same name, such as a.txt, replace each other's file.
    QTemporaryDir m_dir;

    // The stand-in accepts uploads as tasks T1, T2 … in turn.
    void acceptUploads() {
        // The handler outlives this function, so the count lives on the heap and is shared with
        // the lambda. It is raised before use, which makes the first task T1; calling
        // acceptUploads() again starts over at T1.
        auto count = std::make_shared<int>(0);
        m_backend->setHandler(kUploadPath, [count](const FakeBackend::Request &) {
            FakeBackend::Reply r;
            r.body = QJsonDocument(FakeBackend::envelope(true, "ok", QString("T%1").arg(++*count))).toJson();
            return r;
        });
    }

    // The price is the same in every reply; only the word and the link vary. Without a url
    // argument the link is an empty string.
    static FakeBackend::Reply status(const QString &word, const QString &url = QString()) {
        FakeBackend::Reply r;
        r.body = QJsonDocument(FakeBackend::envelope(
                                   true, "ok", QJsonObject{{"status", word}, {"url", url}, {"price", "3"}}))
                     .toJson();
        return r;
    }

    // The task's wait between polls, fired by the test.
    static ManualDelayTimer *manualTimer(DocumentTranslationTask &task) {
        // The task owns the timer from here on. The returned pointer is only for looking and
        // firing, and must not be used once the task is gone or has been given another timer.
        auto *timer = new ManualDelayTimer;
        task.setPollTimer(std::unique_ptr<DelayTimer>(timer));
        return timer;
    }

    // Follows the poll to its end, firing each wait once the previous reply has been handled;
    // false when a poll request does not come.
    bool runPoll(DocumentTranslationTask &task, ManualDelayTimer *timer, const QString &id) {
        // Each round starts when the last reply has been handled, which shows in one of two ways:
        // the next wait has been armed, or the poll has ended.
        while (true) {
            if (!waitUntil([&] { return timer->isActive() || !task.isPolling(); }))
                return false;
            if (!task.isPolling())
                return true;
            // The manual timer never waits by itself, so the interval the task asked for has to be
            // compared here or a wrong one would go unnoticed.
            if (timer->lastInterval() != DocumentTranslationTask::kPollIntervalMs)
                return false;
            // Counted before firing, so that a request is recognised as new. The wait below ends
            // when the request arrives, not when it is answered; the top of the loop waits for the
            // answer.
            const qsizetype before = statusRequestsFor(id).size();
            timer->fire();
            if (!waitUntil([&] { return statusRequestsFor(id).size() == before + 1; }))
                return false;
        }
    }

    // All tasks use the same path, so the id in the query is what separates the requests of T1
    // from those of T2.
    QList<FakeBackend::Request> statusRequestsFor(const QString &task) const {
        QList<FakeBackend::Request> out;
        for (const auto &r : m_backend->requestsTo(kStatusPath))
            if (r.query.queryItemValue("id") == task)
                out.append(r);
        return out;
    }

private Q_SLOTS:
    // Made once, with the test object as parent, which deletes it at the end.
    void initTestCase() { m_backend = new FakeBackend(this); }

    // The reset has to come first, as it would otherwise wipe the login token and the profile
    // stored after it. The user id "5" returns at the end of the history key that
    // uploadsTheDocument() looks for.
    void init() {
        TestHelpers::resetUserDefaults();
        UserDefaults::standard().setValue(QStringLiteral("login_token"), QStringLiteral("tok"));
        UserBaseModel profile;
        profile.userId = QStringLiteral("5");
        UserBaseModel::store(profile);
        FNetworkTool::setBaseHost(m_backend->baseUrl());
        m_backend->clearReplies();
        m_backend->clearRequests();
    }

    // The upload: target code in the query and as the first text part, then the file part
    // with the document's bytes, its upload name and media type; the record of the task.
    void uploadsTheDocument_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        QTest::newRow("docx") << "report.docx" << DocumentFiles::docx("Hello")
                              << "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
        QTest::newRow("pdf") << "report.pdf" << DocumentFiles::pdf("Hello") << "application/pdf";
        QTest::newRow("txt") << "notes.txt" << DocumentFiles::txt("你好，世界") << "text/plain";
        // The bytes are plain text, yet the expected type is the general binary one: the type
        // follows the file name and not the content.
        QTest::newRow("no extension") << "README" << DocumentFiles::txt("x") << "application/octet-stream";
    }
    void uploadsTheDocument() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        acceptUploads();
        // A final word in the first reply ends the poll at once, so this test needs no manual
        // timer.
        m_backend->setHandler(kStatusPath,
                              [](const FakeBackend::Request &) { return status("Succeeded", "http://x/y"); });
        const QString path = DocumentFiles::write(m_dir.path(), name, bytes);
        DocumentTranslationTask task;
        int renders = 0;
        task.renderLastRecord = [&] { ++renders; };
        task.uploadPickedFile(path, kEnglish, kChinese);
        // Both conditions are needed: isPolling() being false does not by itself show that a
        // status was ever asked for.
        QVERIFY(
            waitUntil([&] { return !m_backend->requestsTo(kStatusPath).isEmpty() && !task.isPolling(); }));

        const auto upload = m_backend->requestsTo(kUploadPath).first();
        QCOMPARE(upload.query.queryItemValue("target"), QString("zh-Hans"));
        const auto parts = upload.parts();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0).name, QString("target"));
        QCOMPARE(parts.at(0).data, QByteArray("zh-Hans"));
        QCOMPARE(parts.at(1).name, QString("file"));
        // The time put before the name changes with each run, so only the digit at the start and
        // the original name at the end can be checked.
        QVERIFY(parts.at(1).fileName.endsWith(name));
        QVERIFY(parts.at(1).fileName.at(0).isDigit());
        QCOMPARE(parts.at(1).contentType, type);
        QCOMPARE(parts.at(1).data, bytes);

        const auto record = Defaults::get(DocumentTranslationModel::key());
        QVERIFY(record);
        QCOMPARE(record->orginPath, QString("T1"));
        // The record carries the name that was uploaded, time included, and not the name of the
        // picked file.
        QCOMPARE(record->title, parts.at(1).fileName);
        QCOMPARE(record->form, QString("英语"));
        QCOMPARE(record->to, QString("中文"));
        // Status, link and price come from the status reply; the id, title and languages above
        // belong to the upload.
        QCOMPARE(record->status, QString("Succeeded"));
        QCOMPARE(record->translatePath, QString("http://x/y"));
        QCOMPARE(record->price, QString("3"));
        QCOMPARE(renders, 2); // accepted, then the status
        QVERIFY(UserDefaults::standard().contains("docmentHistorys5"));
    }

    // At most three automatic status requests, stopped early by a final word.
    void pollSchedule_data() {
        // The "words" column lists the backend's answers in order, the last one repeating for as
        // long as requests come.
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("requests");
        QTest::newRow("stays running") << QStringList{"Running"} << 3;
        QTest::newRow("not started, then running") << QStringList{"NotStarted", "Running"} << 3;
        QTest::newRow("succeeds second") << QStringList{"Running", "Succeeded"} << 2;
        QTest::newRow("fails at once") << QStringList{"Failed"} << 1;
        QTest::newRow("one") << QStringList{"1"} << 1;
        QTest::newRow("minus one") << QStringList{"Running", "Running", "-1"} << 3;
        // Neither word is final, so they are treated like a running task and only the limit of
        // three requests stops the poll.
        QTest::newRow("unknown words go on") << QStringList{"succeeded", ""} << 3;
    }
    void pollSchedule() {
        QFETCH(QStringList, words);
        QFETCH(int, requests);
        acceptUploads();
        auto n = std::make_shared<int>(0);
        m_backend->setHandler(kStatusPath, [words, n](const FakeBackend::Request &) {
            // The index stops at the last word. With {"NotStarted", "Running"} the requests get
            // entries 0, 1 and then min(2, 1) = 1, "Running" again.
            return status(words.value(std::min(qsizetype((*n)++), words.size() - 1)));
        });
        DocumentTranslationTask task;
        ManualDelayTimer *timer = manualTimer(task);
        int handled = 0;
        task.renderLastRecord = [&] { ++handled; };
        task.uploadPickedFile(DocumentFiles::write(m_dir.path(), "a.txt", "a"), kEnglish, kChinese);
        // The first status request follows the upload without any wait, so it arrives before the
        // timer has been fired. runPoll() accounts for the later ones only.
        QVERIFY(waitUntil([&] { return !m_backend->requestsTo(kStatusPath).isEmpty(); }));
        QVERIFY(runPoll(task, timer, "T1"));
        QCOMPARE(m_backend->requestsTo(kStatusPath).size(), requests);
        QVERIFY(!timer->isActive());
        // The end of the poll clears the picked path and sets the count back to zero, whether it
        // was a final word or the limit that ended it.
        QCOMPARE(task.filePath, QString());
        QCOMPARE(task.realaodCount, 0);

        // After the poll, one request per refresh, for the stored task, and no poll after it.
        QVERIFY(waitUntil([&] { return handled == 1 + requests; })); // the record, each status
        // In the "stays running" row this answer is "Running" once more. That still must not arm
        // the timer: a refresh is a single question and not the start of a new poll.
        task.refresh();
        QVERIFY(waitUntil([&] { return handled == 2 + requests; }));
        QCOMPARE(m_backend->requestsTo(kStatusPath).size(), requests + 1);
        QCOMPARE(m_backend->requestsTo(kStatusPath).last().query.queryItemValue("id"), QString("T1"));
        QVERIFY(!timer->isActive());
        QVERIFY(!task.isPolling());
    }

    // Each poll waits for the previous reply: a backend slower than the interval never gets a
    // second request of the task before it has answered the first.
    void aSlowBackendGetsOneRequestAtATime() {
        acceptUploads();
        DocumentTranslationTask task;
        // A real timer with a wait of 1 ms is used here. If the task did not hold back until the
        // reply, requests would soon overlap.
        task.setPollInterval(1);
        int inFlight = 0;
        int most = 0;
        m_backend->setHandler(kStatusPath, [&](const FakeBackend::Request &) {
            // A request counts as open from the moment the backend handles it until the task has
            // rendered its status, and the highest number seen is kept.
            most = std::max(most, ++inFlight);
            return status("Running");
        });
        int handled = 0;
        task.renderLastRecord = [&] {
            // The first call is for the record of the accepted upload and answers no status
            // request, so it must not lower the count.
            if (++handled > 1)
                --inFlight;
        };
        task.uploadPickedFile(DocumentFiles::write(m_dir.path(), "a.txt", "a"), kEnglish, kChinese);
        // Four calls are one for the accepted record plus one for each of the three statuses.
        QVERIFY(waitUntil([&] { return handled == 4 && !task.isPolling(); }));
        QCOMPARE(m_backend->requestsTo(kStatusPath).size(), 3);
        QCOMPARE(most, 1);
    }

    // A second upload while the first is polled: a fresh count and no link of the first task;
    // the first task's reply that arrives after the new upload began is dropped.
    void aNewUploadStartsAFreshTask() {
        acceptUploads();
        DocumentTranslationTask task;
        ManualDelayTimer *timer = manualTimer(task);
        const QString second = DocumentFiles::write(m_dir.path(), "second.txt", "2");
        m_backend->setHandler(kStatusPath, [&](const FakeBackend::Request &r) {
            if (r.query.queryItemValue("id") == "T2")
                return status("Running");
            // The request being answered is already counted, so the size is 1 for the first poll
            // of T1 and 2 for the second, which goes past this line.
            if (statusRequestsFor("T1").size() < 2)
                return status("Running");
            // While this reply is on its way the user uploads another document.
            task.uploadPickedFile(second, kEnglish, kChinese);
            // A final word with a link: if the task took this late reply for its own, it would end
            // the poll of T2 and store the link of T1.
            return status("Succeeded", "http://old/result.docx");
        });
        task.uploadPickedFile(DocumentFiles::write(m_dir.path(), "first.txt", "1"), kEnglish, kChinese);
        QVERIFY(waitUntil([&] { return statusRequestsFor("T1").size() == 1; }));
        // The wait is armed only once the first reply has been handled; firing earlier would have
        // nothing to fire.
        QVERIFY(waitUntil([&] { return timer->isActive(); }));
        timer->fire();
        // The second upload begins while the answer to T1's second poll is on its way.
        QVERIFY(waitUntil([&] { return statusRequestsFor("T2").size() == 1; }));
        QVERIFY(runPoll(task, timer, "T2"));
        QCOMPARE(statusRequestsFor("T1").size(), 2);
        // T1 had already used two requests, and T2 still gets its full three, so the count was not
        // carried over.
        QCOMPARE(statusRequestsFor("T2").size(), 3);
        const auto record = Defaults::get(DocumentTranslationModel::key());
        QCOMPARE(record->orginPath, QString("T2"));
        QCOMPARE(record->status, QString("Running"));
        // The link has to be absent from both the stored record and the task itself, since either
        // could have kept the one from T1.
        QCOMPARE(record->translatePath, QString());
        QCOMPARE(task.translatePath, QString());
    }

    // The first two rows fail because of what is passed in, the last two because of what the
    // backend answers.
    void failuresShowATip_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("tip");
        QTest::newRow("no target") << "no target"
                                   << "请选择目标语言";
        QTest::newRow("unreadable file") << "missing"
                                         << "读取文件失败";
        QTest::newRow("refused") << "unusual"
                                 << "额度不足";
        QTest::newRow("no task") << "empty result"
                                 << "上传失败：未返回任务编号";
    }
    void failuresShowATip() {
        QFETCH(QString, kind);
        QFETCH(QString, tip);
        // A refusal is shown with the backend's own message. The other kinds get a successful
        // reply with an empty result, which is itself the failure in the "no task" row: without an
        // id there is nothing to poll.
        if (kind == "unusual")
            m_backend->replyUnusual(kUploadPath, "额度不足");
        else
            m_backend->replySuccess(kUploadPath, QJsonValue(""));
        DocumentTranslationTask task;
        QStringList tips;
        task.showErrorTip = [&](const QString &t) { tips.append(t); };
        bool uploading = false;
        task.showUploading = [&](bool shown) { uploading = shown; };
        const QString path = kind == "missing" ? m_dir.filePath("nothing-here.txt")
                                               : DocumentFiles::write(m_dir.path(), "a.txt", "a");
        task.uploadPickedFile(path, kEnglish, kind == "no target" ? std::nullopt : std::optional(kChinese));
        QVERIFY(waitUntil([&] { return !tips.isEmpty(); }));
        // Comparing the whole list also proves that the tip is shown once and not repeated.
        QCOMPARE(tips, QStringList{tip});
        // Whatever was shown for the upload must be gone again after the failure.
        QVERIFY(!uploading);
        QVERIFY(!task.isPolling());
        // init() emptied the defaults, so a record found here could only come from the failed
        // upload.
        QVERIFY(!Defaults::get(DocumentTranslationModel::key()));
    }
};

VELQO_TEST(TestDocumentTask)
#include "TestDocumentTask.moc"
