/*
 * Drives the home screen's picture card through real widgets, with a local backend answering the
 * translation requests, and checks both what is drawn and what is stored. Most tests queue a reply
 * if they need one, build a fresh home screen, open the card, give it a picture through the file
 * panel or directly, and then poll with waitUntil, because reading, sending and saving finish on
 * later turns of the event loop. The backend, the temporary folder, the settings, the network
 * client and the tip views outlive a single test. init() and cleanup() therefore reset part of
 * that state, and tests that raise a shared tip also dismiss it.
 */
#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include "PictureFiles.h"
#include "app/PictureWiring.h"
#include "core/FNetworkTool.h"
#include "core/GlobalFunctions.h"
#include "core/PictureHistoryList.h"
#include "core/PictureHistoryPictures.h"
#include "core/UserBaseModel.h"
#include "uikit/CustomSuccessTipView.h"
#include "uikit/CustomTipView.h"
#include "home/HomeFeaturePages.h"
#include "uikit/HomeTipNoView.h"
#include "home/HomeVC.h"
#include "picture/LookPictrueAlertView.h"
#include "picture/PictrueTranslateResView.h"
#include "picture/PictureHistoryView.h"
#include "picture/PictureTanslateHistroyCell.h"
#include "picture/PictureTranslateDetailView.h"
#include "picture/PictureTranslateView.h"
#include "platform/defaults/UserDefaults.h"
#include "support/FakeBackend.h"
#include "support/FileDialogDriver.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/LoadingView.h"
#include "uikit/TipAlertView.h"

using TestHelpers::waitUntil;

namespace {

using PictureFiles::encoded;
using PictureFiles::solid;

// Replies are queued and requests counted under this one path, so both have to use the same
// string.
const QString kPath = QStringLiteral("/api/Translation/BaiduTanslation");

// Zero fired clicks means nothing listens on the view, and that counts as a failure. QVERIFY
// returns from this helper only: the calling test is marked failed but runs on to its next line.
void click(QWidget *view) {
    QVERIFY(TestHelpers::fireClicks(view) > 0);
}

// The colour at a widget's centre as the user sees it on a grab of the whole screen.
QColor seenAt(QWidget *top, QWidget *part) {
    // Static, so the numbers run on across tests and a later grab never overwrites an earlier one
    // of the same run.
    static int shots = 0;
    const QImage shot = top->grab().toImage();
    // Look at what the test saw: VELQO_GRAB_DIR=/tmp/grabs test_picture
    if (qEnvironmentVariableIsSet("VELQO_GRAB_DIR"))
        shot.save(QDir(qEnvironmentVariable("VELQO_GRAB_DIR"))
                      .filePath(QStringLiteral("%1-%2.png").arg(QTest::currentTestFunction()).arg(++shots)));
    // Grabbing the top widget and not the part itself means that anything lying over the part is
    // sampled too, so a covered picture fails the check.
    const QPoint centre = part->mapTo(top, part->rect().center());
    // Widget positions are in logical units and the grab is in device pixels: at a ratio of 2, a
    // centre of (100, 50) is read at pixel (200, 100).
    return shot.pixelColor(centre * shot.devicePixelRatio());
}

// JPEG coding and scaling shift colours a little, so each channel may be off by up to 11: (0, 200,
// 0) matches (4, 195, 6) but not (12, 200, 0). Alpha is not compared.
bool nearly(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

} // namespace

// The home screen's picture tile against a stand-in backend: a picture chosen in the file
// panel, translated, shown, kept in the history and listed again by a new home screen.
class TestPictureRoad : public QObject {
    Q_OBJECT

    FakeBackend *m_backend = nullptr;
    // One folder for the whole class, removed with the test object. Files written by one test are
    // still there for the next, so tests that need different contents use different names.
    QTemporaryDir m_dir;
    // The pages as they were before PictureWiring::install(), put back by cleanupTestCase().
    HomeFeaturePages m_savedPages;

    // The caller owns the returned screen. It has to be shown, since isVisible() on any child is
    // false while its window is hidden, and the short drain lets queued start-up work run before
    // the test acts.
    HomeVC *showHome() {
        auto *home = new HomeVC;
        home->resize(1000, 600);
        home->show();
        TestHelpers::drainMainQueue(20);
        return home;
    }

    // Gives null when feature 3 did not bring up a view of this type. endToEnd() checks for that;
    // the other tests use the pointer directly.
    static PictureTranslateView *openCard(HomeVC *home) {
        home->openFeature(3);
        return qobject_cast<PictureTranslateView *>(home->pictureView());
    }

    // The file is closed by its destructor on return, so all bytes are on disk before the caller
    // passes the path on.
    QString writePicture(const QString &name, const QImage &image, const char *format) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(encoded(image, format));
        return path;
    }

    // The stand-in translates every picture into a blue one.
    void replyTranslated() {
        // Blue, while endToEnd() uploads red, so a mix-up of source and translated picture shows
        // as a wrong colour.
        const QImage blue = solid(QSize(120, 80), QColor(0, 0, 255));
        m_backend->replySuccess(
            kPath, QJsonObject{{"error_code", 0},
                               {"data", QJsonObject{{"pasteImg",
                                                     QString::fromLatin1(encoded(blue, "PNG").toBase64())},
                                                    {"sumSrc", "hello"},
                                                    {"sumDst", "你好"}}}});
    }

private Q_SLOTS:
    void initTestCase() {
        m_backend = new FakeBackend(this);
        // The copy has to be taken before install(), or cleanupTestCase() would restore the wired
        // pages instead of the earlier ones.
        m_savedPages = HomeFeaturePages::shared();
        PictureWiring::install();
    }

    // The reset comes first because it would wipe the token and profile stored after it. Old
    // replies and requests are dropped because the backend is shared, and tests compare exact
    // request counts such as 1 or 0.
    void init() {
        TestHelpers::resetUserDefaults();
        UserDefaults::standard().setValue(QStringLiteral("login_token"), QStringLiteral("tok"));
        UserBaseModel profile;
        profile.userId = QStringLiteral("42");
        UserBaseModel::store(profile);
        FNetworkTool::setBaseHost(m_backend->baseUrl());
        m_backend->clearReplies();
        m_backend->clearRequests();
    }

    // Runs after a failed test as well, so the 300 ms deadline set by the time-out test cannot
    // leak into later ones. The drain gives late events a chance to arrive before the next test
    // starts.
    void cleanup() {
        FNetworkTool::shared().setRequestDeadline(FNetworkTool::kRequestTimeoutMs);
        TestHelpers::drainMainQueue(100);
    }

    void cleanupTestCase() { HomeFeaturePages::shared() = m_savedPages; }

    void endToEnd() {
        replyTranslated();
        std::unique_ptr<HomeVC> home(showHome());
        PictureTranslateView *card = openCard(home.get());
        QVERIFY(card);
        QVERIFY(card->isVisible());
        QCOMPARE(card->topView()->sourceBtn()->currentText(), QString("自动检测"));
        QCOMPARE(card->topView()->targetBtn()->currentText(), QString("中文"));

        const QString png = writePicture("chosen.png", solid(QSize(64, 48), Qt::red), "PNG");
        click(card->resView()->uploadBtn());
        QVERIFY(FileDialogDriver::choose(png));
        QVERIFY(waitUntil([&] { return !card->chosenPicture().isNull(); }));
        QCOMPARE(card->chosenPicture().size(), QSize(64, 48));

        click(card->resView()->startBtn());
        // The click only starts the request, so the test waits for it to reach the backend before
        // looking at its parts.
        QVERIFY(waitUntil([&] { return m_backend->requestsTo(kPath).size() == 1; }));
        const auto request = m_backend->requestsTo(kPath).first();
        QCOMPARE(request.method, QString("POST"));
        // The codes match the two defaults checked above: "自动检测" is sent as auto and "中文" as zh.
        QCOMPARE(request.query.toString(), QString("from=auto&to=zh&paste=1&type=5"));
        const auto parts = request.parts();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.first().name, QString("file"));
        // The chosen file was a PNG, yet the upload is a JPEG under a fixed name. Its size must
        // still be 64 × 48, so the conversion does not scale.
        QCOMPARE(parts.first().fileName, QString("file.jpeg"));
        QCOMPARE(parts.first().contentType, QString("image/jpeg"));
        QCOMPARE(QImage::fromData(parts.first().data, "JPEG").size(), QSize(64, 48));

        // The result: its texts on the detail overlay, the translated picture in its viewer.
        auto *detail = home->findChild<PictureTranslateDetailView *>();
        // The overlay may not exist until the reply is in, so each poll looks it up again. The
        // lambda captures by reference, which leaves detail set for the lines after the wait.
        QVERIFY(waitUntil([&] {
            return detail = home->findChild<PictureTranslateDetailView *>(), detail && detail->isVisible();
        }));
        QCOMPARE(detail->res1Lab()->text(), QString("hello"));
        QCOMPARE(detail->res2Lab()->text(), QString("你好"));
        QVERIFY(detail->res2Lab()->isVisible());
        // The colour is not used: the call is here to save a picture of the overlay when
        // VELQO_GRAB_DIR is set.
        seenAt(home.get(), detail->res2Lab());
        click(detail->lookNewBtn());
        auto *viewer = detail->findChild<LookPictrueAlertView *>();
        QVERIFY(viewer && viewer->isVisible());
        QVERIFY(waitUntil([&] { return nearly(seenAt(home.get(), viewer->iconImg()), QColor(0, 0, 255)); }));

        const auto stored = PictureHistoryList::read();
        QCOMPARE(stored.size(), 1);
        // The record keeps the languages by the names shown to the user, not by the codes sent to
        // the backend.
        QCOMPARE(stored.first().form, QString("自动检测"));
        QCOMPARE(stored.first().to, QString("中文"));
        // The pictures are files of their own; the settings keep the texts.
        QCOMPARE(stored.first().oldImgage, QString());
        QCOMPARE(stored.first().newImgage, QString());
        const QString folder = PictureHistoryPictures::folder();
        QVERIFY(
            nearly(PictureHistoryPictures::read(folder, stored.first(), PictureHistoryPictures::Side::source)
                       .pixelColor(1, 1),
                   Qt::red));

        // After a restart the history lists it, with its translated picture in the row.
        home.reset();
        // The new screen can know the record only from the settings and picture files. detail and
        // viewer went with the old screen and must not be used from here on; stored is a copy and
        // stays valid.
        std::unique_ptr<HomeVC> again(showHome());
        PictureTranslateView *card2 = openCard(again.get());
        click(card2->resView()->useBtn());
        auto *list = again->findChild<PictureHistoryView *>();
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->cells().size(), 1);
        PictureTanslateHistroyCell *row = list->cells().first();
        QCOMPARE(row->titleLab()->text(), stored.first().title);
        // The row can be there before its picture view has a width, and there is no centre to
        // sample until it has one.
        QVERIFY(waitUntil([&] { return row->iconView()->width() > 0; }));
        QVERIFY(nearly(seenAt(again.get(), row->iconView()), QColor(0, 0, 255)));
    }

    // Every picture format the panel accepts, and TIFF, reaches the card as the same picture.
    void chosenPictureFormats_data() {
        // "jpeg" and "jpg" hold the same format and differ only in the suffix, so both spellings
        // are tried.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "a.png" << QByteArray("PNG");
        QTest::newRow("jpeg") << "a.jpeg" << QByteArray("JPEG");
        QTest::newRow("jpg") << "a.jpg" << QByteArray("JPEG");
        QTest::newRow("tiff") << "a.tiff" << QByteArray("TIFF");
    }
    void chosenPictureFormats() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        std::unique_ptr<HomeVC> home(showHome());
        PictureTranslateView *card = openCard(home.get());
        const QString path = writePicture(name, solid(QSize(40, 30), QColor(0, 200, 0)), format.constData());
        // Hands over the path as a finished choice, without opening the panel.
        home->handlePickedPicture({path});
        QVERIFY(waitUntil([&] { return !card->chosenPicture().isNull(); }));
        QVERIFY(nearly(card->chosenPicture().pixelColor(20, 15), QColor(0, 200, 0)));
        QVERIFY(nearly(seenAt(home.get(), card->resView()->resImg()), QColor(0, 200, 0)));
    }

    void unreadablePictureKeepsTheEarlierOne() {
        std::unique_ptr<HomeVC> home(showHome());
        PictureTranslateView *card = openCard(home.get());
        // Set directly, with no file or codec in between, so the later checks can compare the
        // exact red.
        card->setChosenPicture(solid(QSize(10, 10), Qt::red));
        const QString path = m_dir.filePath("broken.png");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("not a picture");
        // Closed by hand because f lives to the end of the test, and the buffered bytes must be on
        // disk before the home screen reads the file.
        f.close();
        home->handlePickedPicture({path});
        QVERIFY(waitUntil([&] { return home->errorView()->isVisible(); }));
        QCOMPARE(home->errorView()->tipLab()->text(), QString("图片无法读取"));
        QCOMPARE(card->chosenPicture().pixelColor(1, 1), QColor(Qt::red));
        // Cancelling the panel keeps it too.
        click(card->resView()->uploadBtn());
        QVERIFY(FileDialogDriver::cancel());
        // There is no event to wait for when nothing should happen, so the queue is given 50 ms in
        // which a wrong change could show.
        TestHelpers::drainMainQueue(50);
        QCOMPARE(card->chosenPicture().pixelColor(1, 1), QColor(Qt::red));
    }

    // Failures tell the user and store nothing.
    void failures_data() {
        // kind selects the reply that failures() queues, and shown is the exact text the user must
        // then see.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("backend error") << "error_code"
                                       << "识别失败";
        QTest::newRow("not accepted") << "unusual"
                                      << "翻译失败";
        QTest::newRow("no picture in the reply") << "bad picture"
                                                 << "翻译失败";
    }
    // A non-zero error_code brings its own error_msg, and that text is shown as it came. An
    // unusual reply, or a successful one whose pasteImg is no picture, gives the general "翻译失败".
    // The reply is queued before the click, so it is ready when the request arrives.
    void failures() {
        QFETCH(QString, kind);
        if (kind == "error_code")
            m_backend->replySuccess(kPath, QJsonObject{{"error_code", 2}, {"error_msg", "识别失败"}});
        else if (kind == "unusual")
            m_backend->replyUnusual(kPath, "no");
        else
            m_backend->replySuccess(
                kPath, QJsonObject{{"error_code", 0}, {"data", QJsonObject{{"pasteImg", "AAAA\r\n"}}}});
        std::unique_ptr<HomeVC> home(showHome());
        PictureTranslateView *card = openCard(home.get());
        card->setChosenPicture(solid(QSize(10, 10), Qt::red));
        click(card->resView()->startBtn());
        QFETCH(QString, shown);
        QVERIFY(waitUntil([&] { return home->errorView()->isVisible(); }));
        QCOMPARE(home->errorView()->tipLab()->text(), shown);
        // By the time the error is up the loading overlay must be gone, or it would go on covering
        // the card.
        QVERIFY(!home->loadingView()->isVisible());
        QCOMPARE(PictureHistoryList::read().size(), 0);
    }

    // A backend that never answers: the loading overlay leaves at the client's deadline and the
    // user is told why.
    void aServerThatNeverAnswersIsToldAsATimeOut() {
        m_backend->hang(kPath);
        // Short enough to keep the test quick, but long enough for the first wait below to catch
        // the loading overlay before the deadline takes it away.
        FNetworkTool::shared().setRequestDeadline(300);
        std::unique_ptr<HomeVC> home(showHome());
        PictureTranslateView *card = openCard(home.get());
        card->setChosenPicture(solid(QSize(10, 10), Qt::red));
        click(card->resView()->startBtn());
        QVERIFY(waitUntil([&] { return home->loadingView()->isVisible(); }));
        QVERIFY(waitUntil([&] { return home->errorView()->isVisible(); }, 10000));
        QCOMPARE(home->errorView()->tipLab()->text(), QString("翻译超时，请重试"));
        QVERIFY(!home->loadingView()->isVisible());
        QCOMPARE(PictureHistoryList::read().size(), 0);
    }

    // The card takes pictures up to 4000 × 4000: a larger one is scaled to fit as it is read,
    // one too large to read within bounds is refused with the reason on screen.
    void largePicturesFitTheCard() {
        std::unique_ptr<HomeVC> home(showHome());
        PictureTranslateView *card = openCard(home.get());
        home->handlePickedPicture(
            {writePicture("wide.jpg", solid(QSize(6000, 300), QColor(0, 200, 0)), "JPEG")});
        QVERIFY(waitUntil([&] { return !card->chosenPicture().isNull(); }));
        // The longer side sets the scale: 6000 becomes 4000, a factor of 2/3, and 300 becomes 200,
        // so the proportions hold.
        QCOMPARE(card->chosenPicture().size(), QSize(4000, 200));
        QVERIFY(nearly(seenAt(home.get(), card->resView()->resImg()), QColor(0, 200, 0)));

        // A PNG that says it is 100 megapixels: its header is all there is to read.
        const QByteArray header = PictureFiles::pngHeader(10000, 10000);
        const QString huge = m_dir.filePath("huge.png");
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(header);
        // The file object outlives the next step, so it is closed here to get the header onto disk
        // before it is read.
        file.close();
        home->handlePickedPicture({huge});
        QVERIFY(waitUntil([&] { return home->errorView()->isVisible(); }));
        QCOMPARE(home->errorView()->tipLab()->text(),
                 QString("图片尺寸过大，请选择宽高不超过4000*4000的图片"));
        // A refused picture leaves the earlier one in place, still at its scaled size.
        QCOMPARE(card->chosenPicture().size(), QSize(4000, 200));
    }

    void startWithoutPictureAsksForOne() {
        std::unique_ptr<HomeVC> home(showHome());
        PictureTranslateView *card = openCard(home.get());
        click(card->resView()->startBtn());
        // This notice belongs to the shared TipAlertView, not to the home screen's errorView()
        // that the failures use.
        HomeTipNoView *tip = TipAlertView::shared().tipView();
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->tipLab()->text(), QString("请上传图片"));
        // The tip view outlives this test, so left open it would already be visible to a later
        // test that waits for it.
        TipAlertView::shared().sureTip();
        TestHelpers::drainMainQueue(50);
        // Checked after the drain, so that a request sent late would be counted too.
        QCOMPARE(m_backend->requestsTo(kPath).size(), 0);
    }

    // A save that cannot be written is reported; a good one writes the picture whole, its
    // stored bytes as they are, under the suffix of its format.
    void savingTheTranslatedPicture() {
        PictureHistoryModel record;
        record.title = QStringLiteral("1700000000.25");
        const QByteArray stored = encoded(solid(QSize(8, 8), Qt::blue), "TIFF");
        // This record carries its picture inline as Base64, not as a file, so the save has to work
        // from the decoded bytes.
        record.newImgage = QString::fromLatin1(stored.toBase64());
        PictureTranslateDetailView detail;
        detail.resize(900, 600);
        detail.show();
        detail.showRecord(record);

        click(detail.savetBtn());
        QFileDialog *panel = FileDialogDriver::waitForPanel();
        QVERIFY(panel);
        // The suggested name is the record's title plus a suffix taken from the picture's format,
        // here TIFF. value(0) gives an empty string when nothing is selected, so that case fails
        // the comparison instead of reading past the list.
        QCOMPARE(QFileInfo(panel->selectedFiles().value(0)).fileName(), QString("1700000000.25.tif"));
        // A long folder name: the path breaks into lines inside the notice.
        QVERIFY(QDir(m_dir.path()).mkpath("translated-pictures-of-the-trip-to-the-mountains"));
        const QString good = m_dir.filePath("translated-pictures-of-the-trip-to-the-mountains/out.tif");
        QVERIFY(FileDialogDriver::choose(good));
        QVERIFY(waitUntil([&] { return QFile::exists(good); }));
        QCOMPARE(PictureFiles::fileBytes(good), stored);

        // The notice says where the picture went, under "保存成功", whole and inside its panel.
        CustomSuccessTipView *success = TipAlertView::shared().suceessView();
        QVERIFY(waitUntil([&] { return success->isVisible(); }));
        QCOMPARE(success->tipLab()->text(), QString("保存成功"));
        QLabel *where = success->tip1Lab();
        QVERIFY(where->isVisible());
        // The notice breaks the path with newline characters of its own. With those removed the
        // text must be the full path, with nothing cut or shortened.
        QCOMPARE(where->text().remove('\n'), "路径：" + good);
        QVERIFY(where->text().count('\n') >= 1);
        // These checks place the path inside the panel, below the title and above the button, so a
        // long path may not run over either.
        QVERIFY(success->bgView()->rect().contains(where->geometry()));
        QVERIFY(where->geometry().top() > success->tipLab()->geometry().bottom());
        QVERIFY(where->geometry().bottom() < success->sureBtn()->geometry().top());
        // Measured with the label's own font: a line wider than the label would be cut off at its
        // edge.
        const QFontMetrics metrics(where->font());
        for (const QString &line : where->text().split('\n'))
            QVERIFY2(metrics.horizontalAdvance(line) <= where->width(), qPrintable(line));
        const QImage shown = TestHelpers::shownArea(where);
        // Finds the box around the dark pixels actually painted. Newlines in the text alone would
        // not prove that the second line is drawn, but a box taller than one line of the font
        // does.
        const QRect ink = TestHelpers::inkRect(shown, [](const QColor &c) { return c.lightness() < 100; });
        QVERIFY(ink.height() > metrics.height()); // more than one line drawn
        // Dismissed before the second save, so the success notice does not stay up over the
        // failure that follows.
        TipAlertView::shared().sureTip1();

        click(detail.savetBtn());
        // No test creates this folder, so the file cannot be opened for writing. Only the start of
        // the message is compared; whatever follows it is left open.
        QVERIFY(FileDialogDriver::choose(m_dir.filePath("missing-folder/out.png")));
        HomeTipNoView *tip = TipAlertView::shared().tipView();
        QVERIFY(waitUntil([&] { return tip->isVisible(); }));
        QVERIFY(tip->tipLab()->text().startsWith("保存失败"));
        TipAlertView::shared().sureTip();
    }

    // The viewer opened from a record's detail shows its picture scaled and saves it whole: the
    // stored file as it is, not the picture as shown.
    void theViewerSavesTheWholePicture() {
        PictureHistoryModel record;
        // The picture's file path is worked out from the record, so this must be set before
        // filePath() is called below. newImgage stays empty, which leaves the file as the only
        // source of the picture.
        record.timeStr = 1700000000.5;
        record.title = QStringLiteral("1700000000.5");
        const QByteArray stored = encoded(solid(QSize(2600, 2100), QColor(0, 0, 200)), "JPEG");
        QVERIFY(PictureHistoryPictures::writeFile(
            PictureHistoryPictures::filePath(PictureHistoryPictures::folder(), record,
                                             PictureHistoryPictures::Side::translated),
            stored));
        PictureTranslateDetailView detail;
        detail.resize(900, 600);
        detail.show();
        detail.showRecord(record);
        click(detail.lookNewBtn());
        auto *viewer = detail.findChild<LookPictrueAlertView *>();
        QVERIFY(viewer && viewer->isVisible());
        // The viewer is visible before its picture has been loaded, so its width means nothing
        // until the image is there.
        QVERIFY(waitUntil([&] { return !viewer->iconImg()->image().isNull(); }));
        QVERIFY(viewer->iconImg()->image().width() <= PictureHistoryPictures::kShownBound.width());

        // In the viewer the picture itself is what the user clicks to save.
        click(viewer->iconImg());
        QFileDialog *panel = FileDialogDriver::waitForPanel();
        QVERIFY(panel);
        QCOMPARE(QFileInfo(panel->selectedFiles().value(0)).fileName(), QString("1700000000.5.jpg"));
        const QString saved = m_dir.filePath("whole.jpg");
        QVERIFY(FileDialogDriver::choose(saved));
        // The file can exist before its last byte is written, so the wait also compares the
        // contents. Equal bytes rule out a save of the scaled picture or a second JPEG coding.
        QVERIFY(waitUntil([&] { return QFile::exists(saved) && PictureFiles::fileBytes(saved) == stored; }));
        // Takes the size from the file's header, without decoding the picture.
        QCOMPARE(QImageReader(saved).size(), QSize(2600, 2100));
        CustomSuccessTipView *success = TipAlertView::shared().suceessView();
        QVERIFY(waitUntil([&] { return success->isVisible(); }));
        TipAlertView::shared().sureTip1();
    }

    void swappingLanguages() {
        PictureTranslateView card;
        card.changeClick(); // "自动检测" never swaps
        QCOMPARE(card.leftModel->name, QString("自动检测"));
        // Setting the index changes what the box shows, and the handler is then called by hand
        // with the same index. The result shows that source index 1 is "英文" and target index 2 is
        // "日语", since the swap turns 英文 → 日语 into 日语 → 英文.
        card.topView()->sourceBtn()->setCurrentIndex(1);
        card.toSelct(1);
        card.topView()->targetBtn()->setCurrentIndex(2);
        card.toSelct1(2);
        card.changeClick();
        QCOMPARE(card.leftModel->name, QString("日语"));
        QCOMPARE(card.rightModel->name, QString("英文"));
        // The boxes must follow the models, or the user would see one pair of languages while
        // another is translated.
        QCOMPARE(card.topView()->sourceBtn()->currentText(), QString("日语"));
        QCOMPARE(card.topView()->targetBtn()->currentText(), QString("英文"));
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file, and
// its meta-object code compiles only where the full class is visible.
VELQO_TEST(TestPictureRoad)
#include "TestPictureRoad.moc"
