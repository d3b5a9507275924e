/*
 * Shows DocumentTranslationVC with a record placed in Defaults beforehand and reads back its
 * labels, its button and the clipboard. The record has to be stored before the page is made, and
 * init() wipes it again so that each test decides what the page finds. One click on the button
 * leads either to a single status request or to the copied link, depending on the status shown.
 */
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "core/Defaults.h"
#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "document/DocumentTranslationTask.h"
#include "document/DocumentTranslationVC.h"
#include "platform/defaults/UserDefaults.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ClickRecognizer.h"

using TestHelpers::waitUntil;

namespace {
} // namespace

// The window-based document page shows the shared record and its one action button.
class TestDocumentWindowPage : public QObject {
    Q_OBJECT

    FakeBackend *m_backend = nullptr;

    // Puts a record in place without an upload, under the key the task itself uses. The id stored
    // in orginPath is the one a later status request has to carry.
    static void storeRecord(const QString &status, const QString &url = QString()) {
        DocumentTranslationModel record;
        record.title = QStringLiteral("1700000000.5a.pdf");
        record.time = QStringLiteral("2024-06-10 14:13:20");
        record.to = QStringLiteral("中文");
        record.status = status;
        record.orginPath = QStringLiteral("TASK-9");
        record.translatePath = url;
        Defaults::set(DocumentTranslationModel::key(), record);
    }

private Q_SLOTS:
    void initTestCase() { m_backend = new FakeBackend(this); }

    void init() {
        TestHelpers::resetUserDefaults();
        UserBaseModel profile;
        profile.userId = QStringLiteral("4");
        UserBaseModel::store(profile);
        FNetworkTool::setBaseHost(m_backend->baseUrl());
        m_backend->clearReplies();
        m_backend->clearRequests();
    }

    void noRecordHidesTheLines() {
        DocumentTranslationVC page;
        // Needed for the checks below to mean anything: a widget in a window that is not shown
        // counts as invisible in any case.
        page.show();
        QVERIFY(!page.res1Lab()->isVisible());
        QVERIFY(!page.sureLab()->isVisible());
    }

    void statusAndButton_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("button");
        QTest::newRow("accepted") << "0"
                                  << "状态：文件翻译中"
                                  << "获取结果";
        QTest::newRow("succeeded") << "Succeeded"
                                   << "状态：文件翻译成功"
                                   << "复制译文下载链接";
        QTest::newRow("failed") << "-1"
                                << "状态：文件翻译失败"
                                << "获取结果";
        // An unknown word has no text of its own, so the page keeps its initial one. That one has
        // a plain colon after "状态" where the other rows have a full-width one, so the two must not
        // be made alike here.
        QTest::newRow("other word keeps the first look") << "Cancelled"
                                                         << "状态:文件翻译成功"
                                                         << "复制译文下载链接";
    }
    void statusAndButton() {
        QFETCH(QString, status);
        QFETCH(QString, line);
        QFETCH(QString, button);
        // Every row gets a link, including the running and failed ones, which shows that the
        // button's label follows the status and not the presence of a link.
        storeRecord(status, "http://127.0.0.1:1/x.pdf");
        DocumentTranslationVC page;
        page.show();
        QVERIFY(page.res1Lab()->isVisible());
        QCOMPARE(page.res1Lab()->text(), QString("文件名称:1700000000.5a.pdf"));
        QCOMPARE(page.res5Lab()->text(), line);
        QCOMPARE(page.sureLab()->titleLab()->text(), button);
    }

    void theButtonAsksOnceOrCopies() {
        // Running and without a link, so the first click has to ask the backend.
        storeRecord("Running");
        m_backend->replySuccess(DocumentTranslationTask::kStatusPath,
                                QJsonObject{{"status", "Succeeded"}, {"url", "http://127.0.0.1:1/out.pdf"}});
        DocumentTranslationVC page;
        page.show();
        TestHelpers::fireClicks(page.sureLab());
        // The label changes only when the reply has been handled, so waiting for it also makes the
        // request count below reliable.
        QVERIFY(waitUntil([&] { return page.sureLab()->titleLab()->text() == "复制译文下载链接"; }));
        const auto requests = m_backend->requestsTo(DocumentTranslationTask::kStatusPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().query.queryItemValue("id"), QString("TASK-9"));
        // A click asks once; it must not start the automatic poll that follows an upload.
        QVERIFY(!page.task()->isPolling());
        QVERIFY(page.saveLab()->isVisible());
        // The same button now copies the link from the reply, and the unchanged request count
        // proves that the backend was not asked again.
        TestHelpers::fireClicks(page.sureLab());
        QCOMPARE(QApplication::clipboard()->text(), QString("http://127.0.0.1:1/out.pdf"));
        QCOMPARE(m_backend->requestsTo(DocumentTranslationTask::kStatusPath).size(), 1);
    }
};

VELQO_TEST(TestDocumentWindowPage)
#include "TestDocumentWindowPage.moc"
