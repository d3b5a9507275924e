// The screen-translation page on the offscreen platform: its modes and languages as the user
// sees them (checked on a grab), what it stores and gives the engine, the hot-key dialog, the
// tutorial and the note where global keys are unavailable.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "core/Defaults.h"
#include "uikit/PageHooks.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ocr/TextRecognizer.h"
#include "core/UserBaseModel.h"
#include "screen/CustomSegmentedView.h"
#include "screen/SnipManager.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"
#include "screen/ToolBarGeometry.h"
#include "screen/ToolContainer.h"
#include "screen/ScreenTool.h"
#include "screen/ScreenTranslateSettingView.h"
#include "screen/ScreenTranslateUsrView.h"
#include "screen/ScreenTranslateVC.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/CustomButton.h"
#include "uikit/HomeTipNoView.h"
#include "uikit/TipAlertView.h"

namespace {
// Reads back what the page saved. Each mode has its own pair of keys: leftModel and rightModel for
// mode 0, leftVipModel and rightVipModel for mode 1.
std::optional<LanguageListModel> stored(const char *key) {
    return Defaults::get(LanguageListModel::key(QString::fromLatin1(key)));
}

// The page on the window's translucent dark background, as the window shows it.
struct Shown {
    // The window is the page's parent and deletes it, so page stays a plain pointer that is valid
    // as long as this object is.
    QWidget window;
    ScreenTranslateVC *page;
    Shown() {
        window.setStyleSheet("background: rgb(40,60,70);");
        window.resize(800, 350);
        page = new ScreenTranslateVC(&window);
        // The page starts at the window's origin, so positions inside the page are also positions
        // in the grab.
        page->setGeometry(0, 0, 800, 350);
        window.show();
        // Visibility checks on children hold only once the window is shown, so the tests get the
        // page no earlier than that.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QImage grab() {
        const QImage shot = window.grab().toImage();
        // For looking at the page by eye: VELQO_TEST_SHOTS=folder keeps the grabs.
        if (const QString dir = qEnvironmentVariable("VELQO_TEST_SHOTS"); !dir.isEmpty())
            shot.save(dir + QStringLiteral("/page-%1.png").arg(QTest::currentTestFunction()));
        return shot;
    }
};

// Counts the pixels of an area that are light (gray over 200) or dark (gray under 90); tones
// between count for neither. The window's background, rgb(40,60,70), has gray 54 and so never
// counts as light. The area is in widget coordinates and the image in pixels, which agree at a
// device pixel ratio of 1.
int inkIn(const QImage &image, const QRect &area, bool light) {
    int n = 0;
    // Clipping keeps pixel() inside the image. An area wholly outside leaves an empty rectangle,
    // the loops do not run, and the count is 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const int g = qGray(image.pixel(x, y));
            // The comparison picked by light adds 1 or 0. QRect's right and bottom are the last
            // pixels inside, hence the <= in both loops.
            n += light ? g > 200 : g < 90;
        }
    return n;
}
} // namespace

// Each test builds a fresh page, but much of what the page works with is shared by the whole
// process: UserDefaults, PageHooks, ScreenTool, SnipManager, TipAlertView and the shared
// TextRecognizer. init puts the first three back before each test, so a test sets what it needs
// after that and, where the page reads it on opening, before it creates Shown.
class TestScreenPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. Clearing the hook matters
    // because the hot-key test installs a lambda that refers to one of its own locals, which is
    // gone afterwards.
    void init() {
        TestHelpers::resetUserDefaults();
        PageHooks::shared().installScreenTranslateHotKey = nullptr;
        // Mode 1 is the server mode and segment 1 of the control; mode 0 is the standard,
        // on-device one.
        ScreenTool::shared().modeType = 1;
    }

    void firstOpeningIsServerModeWithItsDefaults() {
        Shown s;
        ScreenTranslateVC *page = s.page;
        QCOMPARE(page->segmentView()->selectedIndex(), 1);
        QCOMPARE(page->sourceBtn()->currentText(), "自动检测");
        QCOMPARE(page->targetBtn()->currentText(), "中文");
        // The defaults must be right in three places: on the buttons, in the stored settings and
        // in ScreenTool. Opening the page alone stores them, without a pick by the user.
        QCOMPARE(stored("leftVipModel")->originalKey, "auto");
        QCOMPARE(stored("rightVipModel")->translationKey, "zh");
        QCOMPARE(ScreenTool::shared().leftModel().originalKey, "auto");
        QCOMPARE(ScreenTool::shared().rightModel().translationKey, "zh");
        QVERIFY(!page->tip1Lab()->isVisible());
        // On screen: the white start button, the language box with dark text, the white tip.
        const QImage shot = s.grab();
        // The thresholds lie well below what a drawn widget gives, so they tell drawn from missing
        // and do not depend on the exact font.
        QVERIFY(inkIn(shot, page->startBtn()->geometry(), true) > 2000);
        const QRect box(page->segmentView()->x(), 65, 291, 40);
        QVERIFY(inkIn(shot, box, false) > 30);
        QVERIFY(inkIn(shot, page->tipLab()->geometry(), true) > 300);
    }

    void standardModeShowsItsOwnPair() {
        Shown s;
        ScreenTranslateVC *page = s.page;
        // A click goes the user's way through the control, where other tests call
        // setSelectedIndex.
        QTest::mouseClick(page->segmentView()->buttons().at(0), Qt::LeftButton);
        QCOMPARE(ScreenTool::shared().modeType, 0);
        QCOMPARE(page->sourceBtn()->currentText(), "英文");
        QCOMPARE(page->targetBtn()->currentText(), "中文");
        QCOMPARE(stored("leftModel")->originalKey, "en-US");
        QCOMPARE(stored("rightModel")->translationKey, "zh");
        QVERIFY(page->tip1Lab()->isVisible());
        // The two modes offer different source lists, 14 entries here and 21 in server mode, so
        // the box must be refilled on each switch.
        QCOMPARE(page->sourceBtn()->count(), 14);
        // Picking a source stores it for this mode only.
        page->sourceBtn()->setCurrentIndex(1);
        // Setting the index from code is not a user's pick, and QComboBox does not emit activated
        // for it, so the page's handler is called directly.
        page->selectSourceLanguage();
        QCOMPARE(stored("leftModel")->name, "日语");
        // The other mode's pair is untouched, which is why switching back below shows automatic
        // detection again.
        QCOMPARE(stored("leftVipModel")->name, "自动检测");
        QTest::mouseClick(page->segmentView()->buttons().at(1), Qt::LeftButton);
        QCOMPARE(page->sourceBtn()->currentText(), "自动检测");
        QVERIFY(!page->tip1Lab()->isVisible());
        QCOMPARE(page->sourceBtn()->count(), 21);
    }

    void swapExchangesTheStoredPair_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("newSource");
        QTest::addColumn<QString>("newTarget");
        QTest::newRow("server") << 1 << "英文"
                                << "中文"
                                << "中文"
                                << "英文";
        // Automatic detection can only be a source. The swap has no target to put it in, so both
        // sides stay as they were.
        QTest::newRow("server from auto") << 1 << "自动检测"
                                          << "英文"
                                          << "自动检测"
                                          << "英文";
        QTest::newRow("standard") << 0 << "中文"
                                  << "英文"
                                  << "英文"
                                  << "中文";
        // The standard mode has no traditional Chinese among its targets, so this pair cannot be
        // turned round and stays too.
        QTest::newRow("standard, no such target") << 0 << "中文繁体"
                                                  << "英文"
                                                  << "中文繁体"
                                                  << "英文";
    }
    void swapExchangesTheStoredPair() {
        QFETCH(int, mode);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, newSource);
        QFETCH(QString, newTarget);
        Shown s;
        ScreenTranslateVC *page = s.page;
        // init has already chosen mode 1, so only the standard rows need a switch.
        if (mode != 1)
            page->segmentView()->setSelectedIndex(mode);
        // Each side is selected and then handed to its handler, so the pair is both shown and
        // stored before the swap button is pressed.
        page->sourceBtn()->setCurrentText(source);
        page->selectSourceLanguage();
        page->targetBtn()->setCurrentText(target);
        page->selectTargetLanguage();
        QTest::mouseClick(page->changeImg(), Qt::LeftButton);
        QCOMPARE(page->sourceBtn()->currentText(), newSource);
        QCOMPARE(page->targetBtn()->currentText(), newTarget);
        // The buttons alone could be right while the translation still used the old pair, so
        // ScreenTool and the stored target are compared too.
        QCOMPARE(ScreenTool::shared().leftModel().name, newSource);
        QCOMPARE(stored(mode == 1 ? "rightVipModel" : "rightModel")->name, newTarget);
    }

    void hotKeyDialogSavesResetsAndTheTipFollows() {
        // Written before the page is created, whose tip shows these keys as soon as it opens. The
        // stored names differ from the labels: control is shown as Ctrl and option as Alt.
        UserDefaults::standard().setValue("screen_key_one", "control");
        UserDefaults::standard().setValue("screen_key_two", "A");
        int installs = 0;
        // Stands for the app's installing of the global key; the counter shows that saving and
        // resetting each install exactly once.
        PageHooks::shared().installScreenTranslateHotKey = [&installs] { ++installs; };
        Shown s;
        ScreenTranslateVC *page = s.page;
        QVERIFY(page->tipLab()->text().endsWith("Ctrl+A"));
        QTest::mouseClick(page->settingImg(), Qt::LeftButton);
        ScreenTranslateSettingView *dialog = page->settingView();
        QVERIFY(dialog->isVisible());
        // The boxes are filled some time after the dialog shows, so the test waits for the three
        // modifiers before it reads or sets one.
        QVERIFY(TestHelpers::waitUntil([&] { return dialog->leftBtn()->count() == 3; }));
        // The modifiers as the keyboard labels them.
        QStringList modifiers;
        for (int i = 0; i < dialog->leftBtn()->count(); ++i)
            modifiers << dialog->leftBtn()->itemText(i);
        QCOMPARE(modifiers, QStringList({"Ctrl", "Alt", "Super"}));
        QCOMPARE(dialog->leftBtn()->currentText(), "Ctrl");
        QCOMPARE(dialog->rightBtn()->currentText(), "A");
        dialog->leftBtn()->setCurrentText("Alt");
        dialog->rightBtn()->setCurrentText("K");
        QTest::mouseClick(dialog->savetBtn(), Qt::LeftButton);
        QCOMPARE(installs, 1);
        // Alt goes back into the settings under its stored name, not under the label the user saw.
        QCOMPARE(UserDefaults::standard().string("screen_key_one"), "option");
        QVERIFY(page->tipLab()->text().endsWith("Alt+K"));
        // The picture is not compared; the call is there for the folder of grabs that can be
        // looked at by eye.
        s.grab();
        QVERIFY(dialog->errorView()->isVisible());
        QCOMPARE(dialog->errorView()->text(), "设置成功");
        // The reset button stores and installs the default keys at once, without a further press
        // on save.
        QTest::mouseClick(dialog->morenwBtn(), Qt::LeftButton);
        QCOMPARE(installs, 2);
        QVERIFY(page->tipLab()->text().endsWith("Super+T"));
        // The tip names a second key, Super+J, besides the one set in this dialog.
        QVERIFY(page->tipLab()->text().contains("Super+J"));
        QVERIFY(TestHelpers::waitUntil([&] { return dialog->rightBtn()->currentText() == "T"; }));
        // A click on the panel keeps the dialog; one on the backdrop closes it.
        QTest::mouseClick(dialog->bgView(), Qt::LeftButton, {}, QPoint(200, 30));
        QVERIFY(dialog->isVisible());
        // A point near the dialog's own corner, outside the panel, so the click lands on the
        // backdrop.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!dialog->isVisible());
    }

    void savingWithoutTheAppOnlyStores() {
        // init has left the hook empty, so there is nobody to install the key. The choice is still
        // stored, but the success message must not show.
        Shown s;
        QTest::mouseClick(s.page->settingImg(), Qt::LeftButton);
        ScreenTranslateSettingView *dialog = s.page->settingView();
        QVERIFY(TestHelpers::waitUntil([&] { return dialog->leftBtn()->count() == 3; }));
        dialog->leftBtn()->setCurrentText("Ctrl");
        dialog->saveHotKey();
        QCOMPARE(UserDefaults::standard().string("screen_key_one"), "control");
        QVERIFY(!dialog->errorView()->isVisible());
    }

    // "设置选区" on the page, a region, "保存区域": the tip "保存区域成功" shows on the page's
    // window, which comes to the front, and the main window behind stays free.
    void savedRegionTipShowsWhereTheUserActed() {
        // A stored user with an id comes first in this test and the engine test, the two that
        // press the start button.
        UserBaseModel profile;
        profile.userId = QStringLiteral("42");
        UserBaseModel::store(profile);
        // A second visible window of the same app, so that the tip has a wrong place to show in.
        QWidget mainWindow;
        mainWindow.resize(1000, 600);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        Shown s;
        // The page's window must be the active one when picking starts, since the test expects the
        // tip and the focus to come back to it.
        s.window.activateWindow();
        QVERIFY(TestHelpers::waitUntil([&] { return QApplication::activeWindow() == &s.window; }));

        QTest::mouseClick(s.page->startBtn(), Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([] { return SnipManager::shared().isRunning(); }));
        SnipWindowController *c = SnipManager::shared().controllers().at(0);
        QVERIFY(TestHelpers::waitUntil([c] { return c->window()->isVisible(); }));
        // Under X the overlay takes the keyboard focus (Esc); so it does here.
        QApplication::setActiveWindow(c->window());
        QVERIFY(TestHelpers::waitUntil([c] { return QApplication::activeWindow() == c->window(); }));
        // Drags a region of 200 × 150 through the controller's own handlers. The tool bar with the
        // save button is there after the mouse is released.
        c->mouseDown(QPointF(100, 100), 1);
        c->mouseDragged(QPointF(300, 250));
        c->mouseUp();
        QVERIFY(c->toolContainer() && c->toolContainer()->isVisible());
        QTest::mouseClick(c->toolContainer()->buttons().at(ToolBarGeometry::save), Qt::LeftButton);
        // Saving ends the session, and the tip is looked for only after that.
        QVERIFY(TestHelpers::waitUntil([] { return !SnipManager::shared().isRunning(); }));

        HomeTipNoView *tip = TipAlertView::shared().tipView();
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->tipLab()->text(), QString("保存区域成功"));
        // The tip is a child widget, so window() gives the top-level window it was put into.
        QCOMPARE(tip->window(), &s.window);
        QVERIFY(TestHelpers::waitUntil([&] { return QApplication::activeWindow() == &s.window; }));
        // The check covers tips at any depth in the main window. One that exists but is hidden is
        // allowed; a visible one would block that window.
        for (HomeTipNoView *t : mainWindow.findChildren<HomeTipNoView *>())
            QVERIFY(!t->isVisible());
        TipAlertView::shared().sureTip();
    }

    // In on-device mode the recogniser's engine is held while the page is shown or a picking
    // session runs, and let go when neither is: the language models leave with the feature.
    void recognizerEngineFollowsThePageAndThePicking() {
        UserBaseModel profile;
        profile.userId = QStringLiteral("42");
        UserBaseModel::store(profile);
        // The page uses this shared recogniser, so its idle count shows what the page holds and
        // lets go.
        TextRecognizer &recognizer = TextRecognizer::shared();
        const QString packs = QStringLiteral("eng"); // the on-device mode's first source, English
        Shown s;
        QTest::mouseClick(s.page->segmentView()->buttons().at(0), Qt::LeftButton);
        QCOMPARE(ScreenTool::shared().modeType, 0);
        // Loading the models takes a while and does not block the page, hence the wait of up to 60
        // seconds.
        QVERIFY(TestHelpers::waitUntil([&] { return recognizer.idleEngines(packs) == 1; }, 60000));

        QTest::mouseClick(s.page->startBtn(), Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([] { return SnipManager::shared().isRunning(); }));
        s.window.hide(); // the page goes; the picking session still needs the engine
        QCOMPARE(recognizer.idleEngines(packs), 1);
        SnipManager::shared().end();
        // Compared without waiting: the release must be done when end() returns. The page is
        // hidden already, so the session was the last thing holding the engine.
        QCOMPARE(recognizer.idleEngines(packs), 0);

        s.window.show();
        QVERIFY(TestHelpers::waitUntil([&] { return recognizer.idleEngines(packs) == 1; }, 60000));
        s.window.hide();
        // This time no session is running, so hiding the page is enough to release the engine.
        QCOMPARE(recognizer.idleEngines(packs), 0);
    }

    void tutorialCoversThePageUntilClosed() {
        Shown s;
        ScreenTranslateVC *page = s.page;
        // The second round shows that the tutorial opens again after it was closed.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(page->lookImg(), Qt::LeftButton);
            ScreenTranslateUsrView *tutorial = page->useView();
            QVERIFY(tutorial->isVisible());
            QCOMPARE(tutorial->geometry(), page->rect());
            // The card's picture is on screen.
            const QImage shot = s.grab();
            // The card's geometry is relative to the tutorial, which covers the page from its
            // origin, and the page sits at the window's origin, so the rectangle fits the grab as
            // it is. The page has 800 × 350 = 280,000 pixels, and more than 100,000 of them must
            // be light within the card.
            QVERIFY(inkIn(shot, tutorial->bgView()->geometry(), true) > 100000);
            // A click on the card itself must not close the tutorial; only the close button below
            // is expected to.
            QTest::mouseClick(tutorial->bgView(), Qt::LeftButton, {}, QPoint(300, 5));
            QVERIFY(tutorial->isVisible());
            QTest::mouseClick(tutorial->closeImg(), Qt::LeftButton);
            QVERIFY(!tutorial->isVisible());
        }
    }

    void segmentedControlGeometry() {
        CustomSegmentedView two({"a", "b"});
        two.resize(400, 40);
        // The items do not stretch with the control: two of them take 2 × 145.5 = 291 of its 400
        // points.
        QCOMPARE(two.itemWidth(), 145.5);
        int reports = 0;
        int last = -1;
        two.onValueChanged = [&](int i) {
            ++reports;
            last = i;
        };
        two.setSelectedIndex(1);
        two.setSelectedIndex(1);
        // Selecting the same index again is reported again, so a handler must bear being called
        // without a change.
        QCOMPARE(reports, 2);
        QCOMPARE(last, 1);
        // The marker belongs at 1 × 145.5, which is 145 in whole widget coordinates. It may take a
        // moment to get there, so the position is waited for.
        QVERIFY(TestHelpers::waitUntil([&] { return two.selectionBackgroundView()->x() == 145; }));
        CustomSegmentedView none({});
        // Without titles the width is 0, so the empty control must not divide by its number of
        // items.
        QCOMPARE(none.itemWidth(), 0.0);
        QVERIFY(none.buttons().isEmpty());
    }

    void saysWhenGlobalKeysAreUnavailable() {
        // The offscreen platform, like Wayland, has no global key grabs.
        Shown s;
        // The note has to be there as soon as the page opens, without a try at setting a key.
        QVERIFY(s.page->hotKeyNoteLab()->isVisible());
        QVERIFY(s.page->hotKeyNoteLab()->text().contains("不支持全局快捷键"));
    }
};

VELQO_TEST(TestScreenPage)
#include "TestScreenPage.moc"
