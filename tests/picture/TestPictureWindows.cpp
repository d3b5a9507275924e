/*
 * Drives the picture page, its detail window and its history window through clicks, with a fake
 * backend in place of the service. One backend serves all the tests; init() points the network
 * client at it, signs in as user "3" and clears the replies and requests of the test before. A
 * test sets its reply, gives the page a picture through the file dialog or directly, clicks
 * sureLab and waits while the event loop runs. The settings and the client's request deadline are
 * shared between tests, so init() and cleanup() put them back.
 */
#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include "core/Defaults.h"
#include "core/FNetworkTool.h"
#include "core/PictureHistoryList.h"
#include "core/UserBaseModel.h"
#include "picture/PictureDetailVC.h"
#include "picture/PictureHistoryVC.h"
#include "uikit/EmptyListNote.h"
#include "picture/PictureTanslateHistroyCell.h"
#include "picture/PictureTranslationVC.h"
#include "platform/defaults/UserDefaults.h"
#include "support/FakeBackend.h"
#include "support/FileDialogDriver.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ClickRecognizer.h"

using TestHelpers::waitUntil;

namespace {
// Replies, hangs and recorded requests are all looked up by this path, so it must match letter for
// letter what the page requests.
const QString kTranslatePath = QStringLiteral("/api/Translation/BaiduTanslation");

// Gives the Base64 text of a 30 x 20 PNG, the form in which the service's pasteImg member carries
// a picture.
QString pngBase64(QColor colour) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// Whether the picture shown is about that colour at (1, 1) (pictures are stored as JPEG).
bool shows(ImageView *view, QColor colour) {
    const QImage image = view->image();
    // Nothing shown yet counts as "no" rather than a failure, so the function can be polled by
    // waitUntil() while a picture is still loading.
    if (image.isNull())
        return false;
    const QColor c = image.pixelColor(1, 1);
    return std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12 &&
           std::abs(c.blue() - colour.blue()) < 12;
}
} // namespace

// The window-based picture page with its detail and history windows.
class TestPictureWindows : public QObject {
    Q_OBJECT

    FakeBackend *m_backend = nullptr;

private Q_SLOTS:
    // Runs once, ahead of the first init(), which already uses the backend. The test object is its
    // parent and deletes it.
    void initTestCase() { m_backend = new FakeBackend(this); }

    // A failing QVERIFY returns from the test at once, so a reset at the test's end may be
    // skipped; cleanup() runs all the same and keeps a short deadline from reaching the next test.
    void cleanup() { FNetworkTool::shared().setRequestDeadline(FNetworkTool::kRequestTimeoutMs); }

    void init() {
        // Comes before the token and the profile, which it would otherwise wipe.
        TestHelpers::resetUserDefaults();
        UserDefaults::standard().setValue(QStringLiteral("login_token"), QStringLiteral("tok"));
        UserBaseModel profile;
        profile.userId = QStringLiteral("3");
        UserBaseModel::store(profile);
        FNetworkTool::setBaseHost(m_backend->baseUrl());
        m_backend->clearReplies();
        m_backend->clearRequests();
    }

    void translateShowListAndDelete() {
        m_backend->replySuccess(kTranslatePath,
                                QJsonObject{{"data", QJsonObject{{"pasteImg", pngBase64(Qt::blue)},
                                                                 {"sumSrc", "src"},
                                                                 {"sumDst", "dst"}}}});
        // Stored before the page is built, so its source button starts with this language. The
        // target is left unset and falls back to 中文.
        Defaults::set(LanguageListModel::key("leftTpModel"), LanguageListModel{"Y", "英文", "en", "en"});
        PictureTranslationVC page;
        page.show();
        QCOMPARE(page.sourceBtn()->currentText(), QString("英文"));
        QCOMPARE(page.targetBtn()->currentText(), QString("中文"));

        TestHelpers::fireClicks(page.selectImg()); // no history yet: nothing opens
        QVERIFY(!page.detailWindow()->isVisible());

        // Chosen through the panel; the record keeps the file as it was.
        QImage chosen(40, 40, QImage::Format_RGB32);
        // Red for the chosen picture, blue for the returned one: the colour tells which of the two
        // the detail window shows.
        chosen.fill(Qt::red);
        QTemporaryDir dir;
        const QString chosenPath = dir.filePath("chosen.png");
        QVERIFY(chosen.save(chosenPath));
        TestHelpers::fireClicks(page.selectLab());
        QVERIFY(FileDialogDriver::choose(chosenPath));
        // The chosen file reaches the page after the dialog has closed, so the click on sureLab
        // has to wait for the picture.
        QVERIFY(waitUntil([&] { return !page.selectImg()->image().isNull(); }));
        TestHelpers::fireClicks(page.sureLab());
        QVERIFY(waitUntil([&] { return page.detailWindow()->isVisible(); }));
        // The from value is the key of the stored source language, and to is the key of the
        // default target.
        QCOMPARE(m_backend->requestsTo(kTranslatePath).first().query.toString(),
                 QString("from=en&to=zh&paste=1&type=5"));
        QCOMPARE(page.vc()->langueLab()->text(), QString("英文 => 中文"));
        QCOMPARE(page.vc()->fanyijieguoLab()->text(), QString("dst"));
        // The window opens with the translated picture, and oldLab switches to the chosen one.
        // Both checks wait, as a picture may appear later than the window or the click.
        QVERIFY(waitUntil([&] { return shows(page.vc()->imageImg(), Qt::blue); }));
        TestHelpers::fireClicks(page.vc()->oldLab());
        QVERIFY(waitUntil([&] { return shows(page.vc()->imageImg(), Qt::red); }));
        QCOMPARE(PictureHistoryList::read().size(), 1);

        TestHelpers::fireClicks(page.historyLab());
        QVERIFY(page.historyWindow()->isVisible());
        QCOMPARE(page.historyVC()->cells().size(), 1);
        // The same note is checked twice: hidden while the list has a row, visible once the last
        // row is gone.
        auto *note = page.historyVC()->findChild<EmptyListNote *>();
        QVERIFY(note && !note->isVisible());
        TestHelpers::fireClicks(page.historyVC()->cells().first()->lookLab());
        // The history page has a detail window of its own, apart from the translation page's; its
        // text comes from the stored record.
        QVERIFY(page.historyVC()->detailWindow()->isVisible());
        QCOMPARE(page.historyVC()->vc()->shebieJieguoLab()->text(), QString("src"));
        TestHelpers::fireClicks(page.historyVC()->cells().first()->delLab());
        // cells() is asked anew after the delete; a cell pointer kept from before might no longer
        // be valid.
        QCOMPARE(page.historyVC()->cells().size(), 0);
        // The empty list says so.
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("暂无记录"));
        QCOMPARE(PictureHistoryList::read().size(), 0);
        QVERIFY(UserDefaults::standard().value("imageHistorys3").toArray().isEmpty());
        page.detailWindow()->close();
        page.historyWindow()->close();
        page.historyVC()->detailWindow()->close();
    }

    // A backend that never answers: the wait ends at the client's deadline with the reason.
    void aServerThatNeverAnswersIsToldAsATimeOut() {
        m_backend->hang(kTranslatePath);
        // Set before the click, so that the request runs under it. The wait below allows 10000 ms,
        // far more than the 300 ms deadline, so a slow machine does not fail the test.
        FNetworkTool::shared().setRequestDeadline(300);
        PictureTranslationVC page;
        page.resize(800, 600);
        page.show();
        QImage chosen(10, 10, QImage::Format_RGB32);
        chosen.fill(Qt::red);
        // Put in directly, as the file dialog plays no part in this test.
        page.selectImg()->setImage(chosen);
        TestHelpers::fireClicks(page.sureLab());
        QVERIFY(waitUntil([&] { return TestHelpers::tipShownOver(&page) == QString("翻译超时，请重试"); },
                          10000));
        FNetworkTool::shared().setRequestDeadline(FNetworkTool::kRequestTimeoutMs);
        QCOMPARE(PictureHistoryList::read().size(), 0);
    }

    void backendErrorStoresNothing() {
        // The call itself succeeds; only error_code in the body, with no data beside it, tells of
        // the failure.
        m_backend->replySuccess(kTranslatePath, QJsonObject{{"error_code", 2}, {"error_msg", "bad"}});
        PictureTranslationVC page;
        QImage chosen(10, 10, QImage::Format_RGB32);
        chosen.fill(Qt::red);
        page.selectImg()->setImage(chosen);
        TestHelpers::fireClicks(page.sureLab());
        QVERIFY(waitUntil([&] { return m_backend->requestsTo(kTranslatePath).size() == 1; }));
        // The backend records the request before the page has handled the reply. Without this
        // pause the two checks below could pass simply because nothing had happened yet.
        TestHelpers::drainMainQueue(100);
        QVERIFY(!page.detailWindow()->isVisible());
        QCOMPARE(PictureHistoryList::read().size(), 0);
    }
};

VELQO_TEST(TestPictureWindows)
#include "TestPictureWindows.moc"
