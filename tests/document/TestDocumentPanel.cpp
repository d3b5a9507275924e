/*
 * Drives the document translation panel against a fake backend, from choosing a file to saving the
 * translated one. init() resets the stored settings, signs in a test profile and serves the
 * language lists; a test then sets its own upload and status answers and clicks through the panel.
 * Status polls are fired by hand through a ManualDelayTimer, so the tests decide when the next one
 * happens. Work that finishes later is awaited with waitUntil() before its outcome is checked.
 */
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include "DocumentFiles.h"
#include "app/DocumentWiring.h"
#include "core/Defaults.h"
#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "document/DocTranslateAlertView.h"
#include "document/DocTranslateResView.h"
#include "document/DocTranslateUsrView.h"
#include "document/DocumentLanguagePicker.h"
#include "document/DocumentTranslationTask.h"
#include "support/ManualDelayTimer.h"
#include "uikit/CustomSuccessTipView.h"
#include "home/HomeFeaturePages.h"
#include "uikit/HomeTipNoView.h"
#include "home/HomeVC.h"
#include "platform/defaults/UserDefaults.h"
#include "support/FakeBackend.h"
#include "support/FileDialogDriver.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/TipAlertView.h"

using TestHelpers::waitUntil;

namespace {

// Paths without a host: the fake backend matches requests by them, and the status answer puts its
// base URL before kResult to make a full link.
const QString kUpload = QStringLiteral("/api/Translation/AzureDocumentUpload");
const QString kStatus = QStringLiteral("/api/Translation/AzureDocumentStatus");
const QString kResult = QStringLiteral("/files/translated.docx");

// A view that takes no click is recorded as a failure, but QVERIFY returns from this helper alone,
// so the calling test runs on.
void click(QWidget *view) {
    QVERIFY(TestHelpers::fireClicks(view) > 0);
}

// Builds the list the language request answers with; the one code of a row serves as both
// originalKey and translationKey.
QJsonArray languages(std::initializer_list<std::pair<const char *, const char *>> rows) {
    QJsonArray out;
    for (const auto &[name, code] : rows)
        out.append(QJsonObject{
            {"name", name}, {"originalKey", code}, {"translationKey", code}, {"firstLetters", "X"}});
    return out;
}

// Whether a colour is drawn inside the part's area on a grab of the whole screen.
bool drawnIn(QWidget *top, QWidget *part, QColor colour) {
    // Grabbing the top widget rather than the part means that anything lying over the part hides
    // its colour here too.
    const QImage shot = top->grab().toImage();
    // Setting VELQO_GRAB_DIR also saves the grab under the test's name, to look at after a
    // failure.
    if (qEnvironmentVariableIsSet("VELQO_GRAB_DIR"))
        shot.save(QDir(qEnvironmentVariable("VELQO_GRAB_DIR"))
                      .filePath(QStringLiteral("document-%1.png").arg(QTest::currentTestFunction())));
    // The grab is in device pixels: at a ratio of 2, a part at (10, 20) sized 30x10 is searched
    // from (20, 40) over 60x20.
    const QRect area(part->mapTo(top, QPoint(0, 0)) * shot.devicePixelRatio(),
                     part->size() * shot.devicePixelRatio());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // The tolerance allows for smoothed text edges: for QColor(26, 176, 13) it accepts red
            // up to 65, green 137 to 215 and blue up to 52.
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}

} // namespace

// The home screen's document tile against the stand-in: languages, upload, the task's status
// on the card, and the translated file saved byte for byte.
class TestDocumentPanel : public QObject {
    Q_OBJECT

    FakeBackend *m_backend = nullptr;
    // Shared by the tests of this class, so they use different file names; the folder goes away
    // with the object.
    QTemporaryDir m_dir;
    ManualDelayTimer *m_pollTimer = nullptr; // the open panel's poll timer, owned by its task
    HomeFeaturePages m_savedPages;

    // The two lists differ in order on purpose of the checks: 英语 is second as a source but first
    // as a target, and tests pick by index.
    void serveLanguages() {
        m_backend->setHandler("/api/language/getlist", [](const FakeBackend::Request &r) {
            const bool source = r.query.queryItemValue("isOriginal") == "1";
            FakeBackend::Reply reply;
            reply.body =
                QJsonDocument(FakeBackend::envelope(
                                  true, "ok",
                                  source ? languages({{"中文", "zh-Hans"}, {"英语", "en"}, {"日语", "ja"}})
                                         : languages({{"英语", "en"}, {"中文", "zh-Hans"}, {"日语", "ja"}})))
                    .toJson();
            return reply;
        });
    }

    // The document panel opened from the home screen's tile, its polls driven by the test.
    DocTranslateAlertView *openPanel(HomeVC &home) {
        // The window is shown first because a child counts as visible only when its parents are.
        // Returns null when the panel did not open, so callers check before using it.
        home.resize(1000, 600);
        home.show();
        home.openFeature(2);
        auto *panel = qobject_cast<DocTranslateAlertView *>(home.documentView());
        if (!panel || !panel->isVisible())
            return nullptr;
        // The polls wait for the test, not for the clock.
        m_pollTimer = new ManualDelayTimer;
        // The task takes ownership, so m_pollTimer is valid only while that panel's task lives. It
        // is replaced before any upload, so no poll runs on the real timer.
        panel->task()->setPollTimer(std::unique_ptr<DelayTimer>(m_pollTimer));
        return panel;
    }

private Q_SLOTS:
    void initTestCase() {
        m_backend = new FakeBackend(this);
        // Copied before install(), so that cleanupTestCase() can put back the pages as they were.
        m_savedPages = HomeFeaturePages::shared();
        DocumentWiring::install();
    }

    void init() {
        // The reset comes first, since the token and profile stored next would otherwise be lost
        // with the old settings.
        TestHelpers::resetUserDefaults();
        UserDefaults::standard().setValue(QStringLiteral("login_token"), QStringLiteral("tok"));
        UserBaseModel profile;
        profile.userId = QStringLiteral("8");
        UserBaseModel::store(profile);
        FNetworkTool::setBaseHost(m_backend->baseUrl());
        m_backend->clearReplies();
        m_backend->clearRequests();
        // Set again after clearReplies(), so a test starts with the language lists answered
        // whatever the previous one registered.
        serveLanguages();
    }

    // Runs once the test's local window is gone, so leftover queued work is dealt with before the
    // next init() resets the shared state.
    void cleanup() { TestHelpers::drainMainQueue(100); }

    void cleanupTestCase() { HomeFeaturePages::shared() = m_savedPages; }

    // One panel is carried through the whole path, so later steps rely on the state left by
    // earlier ones: upload, three polls, copying the link, a good save, a failed save, then
    // closing and reopening.
    void endToEnd() {
        const QByteArray translated = DocumentFiles::docx("你好");
        m_backend->replyRaw(kResult, 200, translated, "application/octet-stream");
        m_backend->replySuccess(kUpload, QJsonValue("TASK-1"));

        HomeVC home;
        DocTranslateAlertView *panel = openPanel(home);
        QVERIFY(panel);
        ManualDelayTimer *timer = m_pollTimer;
        // The lists come from the backend; the defaults are picked, nothing is stored yet.
        QVERIFY(waitUntil([&] {
            // Both lists arrive on their own, so the picks are checked once each has its three
            // rows.
            return panel->topView()->targetBtn()->count() == 3 && panel->topView()->sourceBtn()->count() == 3;
        }));
        QCOMPARE(panel->topView()->sourceBtn()->currentText(), QString("英语"));
        QCOMPARE(panel->topView()->targetBtn()->currentText(), QString("中文"));
        QVERIFY(!UserDefaults::standard().contains("rightWdModel"));
        // The empty card.
        QVERIFY(panel->resView()->tipLab()->isVisible());
        QVERIFY(!panel->resView()->bgView()->isVisible());

        // What the card says each time the stand-in is asked, then its answers in turn.
        QStringList seen;
        const QStringList words{"NotStarted", "Running", "Succeeded"};
        m_backend->setHandler(kStatus, [&](const FakeBackend::Request &) {
            // Read while the request is being answered, so it is the card's text before this
            // answer has any effect.
            seen.append(panel->resView()->resLab()->text());
            // The text was just appended, so the first request has size 1 and takes word 0,
            // "NotStarted"; a fourth would get an empty word.
            const QString word = words.value(seen.size() - 1);
            FakeBackend::Reply r;
            r.body = QJsonDocument(
                         FakeBackend::envelope(
                             true, "ok",
                             QJsonObject{{"status", word},
                                         {"url", word == "Succeeded" ? m_backend->baseUrl() + kResult : ""}}))
                         .toJson();
            return r;
        });

        const QString doc = DocumentFiles::write(m_dir.path(), "report.docx", DocumentFiles::docx("Hello"));
        click(panel->resView()->uploadBtn());
        QVERIFY(FileDialogDriver::choose(doc));
        // The first status request follows the upload by itself; no timer is fired for it.
        QVERIFY(waitUntil([&] { return seen.size() == 1; }));
        // Each next poll once the previous answer has been handled.
        for (int poll = 2; poll <= 3; ++poll) {
            QVERIFY(waitUntil([&] { return timer->isActive(); }));
            timer->fire();
            QVERIFY(waitUntil([&] { return seen.size() == poll; }));
        }
        QVERIFY(waitUntil([&] { return !panel->task()->isPolling(); }));
        // A finished task must leave no further poll waiting.
        QVERIFY(!timer->isActive());
        // The third text is still the running one, because it was noted before "Succeeded" reached
        // the card.
        QCOMPARE(seen, QStringList({"文件翻译中", "文件翻译中", "文件翻译中"}));
        QCOMPARE(panel->resView()->resLab()->text(), QString("文件翻译成功"));
        QVERIFY(panel->resView()->res1Lab()->text().endsWith("report.docx"));
        QCOMPARE(panel->resView()->res3Lab()->text(), QString("翻译语言：中文"));
        // Looks at the painted pixels, as a label can hold the right text and still be covered or
        // in the wrong colour.
        QVERIFY(drawnIn(&home, panel->resView()->resLab(), QColor(26, 176, 13)));
        QVERIFY(panel->resView()->sureLab()->isVisible());
        QVERIFY(!panel->resView()->reflshImg()->isVisible());

        click(panel->resView()->sureLab());
        QCOMPARE(QApplication::clipboard()->text(), m_backend->baseUrl() + kResult);

        // The translated file, saved byte for byte.
        QVERIFY(panel->resView()->saveLab()->isVisible());
        click(panel->resView()->saveLab());
        QFileDialog *savePanel = FileDialogDriver::waitForPanel();
        QVERIFY(savePanel);
        // The suggested name comes from the link's last part, not from the uploaded report.docx.
        QCOMPARE(QFileInfo(savePanel->selectedFiles().value(0)).fileName(), QString("translated.docx"));
        const QString out = m_dir.filePath("saved.docx");
        QVERIFY(FileDialogDriver::choose(out));
        QVERIFY(waitUntil([&] { return TipAlertView::shared().suceessView()->isVisible(); }));
        QFile saved(out);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), translated);
        // TipAlertView is shared, so this tip is answered before the next save is judged by what
        // it shows.
        TipAlertView::shared().sureTip1();

        // A save that fails is reported, never shown as done.
        m_backend->replyRaw(kResult, 404, "gone", "text/plain");
        // The same link now answers 404 with the body "gone", which must not end up in a file as
        // if it were the document.
        click(panel->resView()->saveLab());
        QVERIFY(FileDialogDriver::choose(m_dir.filePath("again.docx")));
        QVERIFY(waitUntil([&] { return TipAlertView::shared().tipView()->isVisible(); }));
        QVERIFY(TipAlertView::shared().tipView()->tipLab()->text().startsWith("保存失败"));
        QVERIFY(!QFile::exists(m_dir.filePath("again.docx")));
        TipAlertView::shared().sureTip();

        // Closing and opening again shows the same card; the tutorial opens over the panel.
        click(panel->sharedView());
        QVERIFY(!panel->isVisible());
        home.openFeature(2);
        // The same object comes back, which is why the finished card is still there.
        QCOMPARE(home.documentView(), panel);
        QCOMPARE(panel->resView()->resLab()->text(), QString("文件翻译成功"));
        click(panel->resView()->useBtn());
        QVERIFY(panel->useView()->isVisible());
        click(panel->useView()->sharedView());
        QVERIFY(!panel->useView()->isVisible());
    }

    // A task still running after the automatic polls shows the loading picture and a refresh
    // control on the card, and the refresh asks again: the card is no dead end.
    void runningTaskCardOffersARefresh() {
        HomeVC home;
        DocTranslateAlertView *panel = openPanel(home);
        QVERIFY(panel);
        // The handler captures this by reference, so changing it later changes the next answer.
        QString word = "Running";
        m_backend->setHandler(kStatus, [&](const FakeBackend::Request &) {
            FakeBackend::Reply r;
            r.body = QJsonDocument(FakeBackend::envelope(true, "ok", QJsonObject{{"status", word}, {"url", ""}}))
                         .toJson();
            return r;
        });
        m_backend->replySuccess(kUpload, QJsonValue("TASK-1"));
        QVERIFY(waitUntil([&] { return panel->topView()->targetBtn()->count() == 3; }));
        const QString doc = DocumentFiles::write(m_dir.path(), "slow.docx", DocumentFiles::docx("Hello"));
        click(panel->resView()->uploadBtn());
        QVERIFY(FileDialogDriver::choose(doc));
        // Counts status requests in the backend's log; the comparison adds 1 for a match and 0
        // otherwise.
        const auto statusAsks = [&] {
            int n = 0;
            for (const FakeBackend::Request &r : m_backend->requests())
                n += r.path == kStatus;
            return n;
        };
        QVERIFY(waitUntil([&] { return statusAsks() == 1; }));
        // With the first request that makes three, all answered "Running", after which the task
        // stops polling by itself.
        for (int poll = 2; poll <= 3; ++poll) {
            QVERIFY(waitUntil([&] { return m_pollTimer->isActive(); }));
            m_pollTimer->fire();
            QVERIFY(waitUntil([&] { return statusAsks() == poll; }));
        }
        QVERIFY(waitUntil([&] { return !panel->task()->isPolling(); }));
        DocTranslateResView *card = panel->resView();
        QCOMPARE(card->resLab()->text(), QString("文件翻译中"));

        // Both pictures are drawn on the card as the user sees it.
        const auto inked = [](QWidget *part) {
            return !TestHelpers::inkRect(TestHelpers::shownArea(part), [](const QColor &c) {
                        return c.red() < 200 || c.green() < 200 || c.blue() < 200;
                    }).isEmpty();
        };
        QVERIFY(card->statusImg()->isVisible() && card->statusImg()->hasImage());
        QVERIFY(inked(card->statusImg()));
        QVERIFY(card->reflshImg()->isVisible() && card->reflshImg()->hasImage());
        QVERIFY(inked(card->reflshImg()));

        // The refresh polls again and the card follows the answer.
        word = "Succeeded";
        click(card->reflshImg());
        QVERIFY(waitUntil([&] { return card->resLab()->text() == QString("文件翻译成功"); }));
        // Three automatic requests and one from the refresh; the final answer must not lead to
        // another.
        QCOMPARE(statusAsks(), 4);
        QVERIFY(!card->reflshImg()->isVisible());
    }

    // What the panel says it does not take is refused before it is read, with the reason on
    // screen; nothing is uploaded.
    void refusesWhatThePanelDoesNotTake_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("tip");
        // QTest turns the plain string literals of these rows into QString, matching the column
        // type.
        QTest::newRow("empty") << qint64(0) << "文件内容为空，请重新选择";
        QTest::newRow("200 MB") << qint64(200) * 1024 * 1024 << "文件大小超过40M，请重新选择";
        // The row uses the task's own limit, so it stays one byte over if the limit changes; the
        // tip's wording is fixed.
        QTest::newRow("one byte over 40 MB")
            << DocumentTranslationTask::kMaxDocumentBytes + 1 << "文件大小超过40M，请重新选择";
    }
    void refusesWhatThePanelDoesNotTake() {
        QFETCH(qint64, size);
        QFETCH(QString, tip);
        // An upload would succeed, so its absence below comes from the refusal and not from a
        // missing answer.
        m_backend->replySuccess(kUpload, QJsonValue("TASK-1"));
        // A sparse file: as large as it says, without filling the disk.
        const QString path = m_dir.filePath(QStringLiteral("big-%1.pdf").arg(size));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(size));
        }
        HomeVC home;
        home.resize(1000, 600);
        home.show();
        home.openFeature(2);
        auto *panel = qobject_cast<DocTranslateAlertView *>(home.documentView());
        QVERIFY(panel);
        QVERIFY(waitUntil([&] { return panel->topView()->targetBtn()->count() == 3; }));
        click(panel->resView()->uploadBtn());
        QVERIFY(FileDialogDriver::choose(path));
        QVERIFY(waitUntil([&] { return TestHelpers::tipShownOver(panel) == tip; }));
        // The tip alone does not prove that no upload follows, so a late one gets time to show up
        // before the log is checked.
        TestHelpers::drainMainQueue(200);
        QVERIFY(m_backend->requestsTo(kUpload).isEmpty());
        // A refused file must not be remembered as a document either.
        QVERIFY(!Defaults::get(DocumentTranslationModel::key()));
    }

    // The choices are remembered and swapped as stored.
    void languageChoiceAndSwap() {
        // The panel stands alone here, without the home screen, so the test loads its lists
        // itself.
        DocTranslateAlertView panel;
        panel.loadData();
        QVERIFY(waitUntil([&] {
            return panel.topView()->targetBtn()->count() == 3 && panel.topView()->sourceBtn()->count() == 3;
        }));
        DocumentLanguagePicker *picker = panel.languages();
        picker->changeClick(); // nothing stored yet: no swap
        QCOMPARE(panel.topView()->sourceBtn()->currentText(), QString("英语"));

        // The box's index and the picker's own choice are set by separate calls, so both are made
        // with the same row.
        panel.topView()->sourceBtn()->setCurrentIndex(2);
        picker->toSelct(2); // 日语
        panel.topView()->targetBtn()->setCurrentIndex(0);
        picker->toSelct1(0); // 英语
        picker->changeClick();
        // The swap has to go by language and not by row: 英语 was row 0 of the target list but is
        // row 1 of the source list.
        QCOMPARE(panel.topView()->sourceBtn()->currentText(), QString("英语"));
        QCOMPARE(panel.topView()->targetBtn()->currentText(), QString("日语"));
        QCOMPARE(picker->leftModel->originalKey, QString("en"));
        QCOMPARE(picker->rightModel->originalKey, QString("ja"));
        // Reads the setting back from storage, so the swap is shown to be saved and not just
        // displayed.
        QCOMPARE(Defaults::get(LanguageListModel::key("rightWdModel"))->name, QString("日语"));
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file.
VELQO_TEST(TestDocumentPanel)
#include "TestDocumentPanel.moc"
