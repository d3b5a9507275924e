/*
 * Builds the meeting window's views on a running QApplication and checks them from the outside:
 * scroll offsets, geometry, stored settings, the clipboard and grabbed pixels. The helpers at the
 * top supply the input and the measurements: generated subtitle lines go into a list, clicks go
 * through a view's recogniser, and a grab is turned into an image whose colours are counted or
 * compared. The tests share the user defaults, which are reset before each one, and the progress
 * HUD, whose status text is read after refused actions. Where a view answers through notifications
 * or loads languages, the test drains the queue or waits before it looks.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>

#include "core/Defaults.h"
#include "core/MeetingSettingsModel.h"
#include "meeting/MeetingIndexedColorView.h"
#include "meeting/MeetingOptionView.h"
#include "meeting/MeetingPartySettingPanel.h"
#include "meeting/MeetingSettingVC.h"
#include "meeting/MeetingSideWindow.h"
#include "meeting/MeetingSubtitleCell.h"
#include "meeting/MeetingSubtitleListView.h"
#include "meeting/MeetingSubtitleShareVC.h"
#include "meeting/MeetingVC.h"
#include "meeting/MeetingViewModel.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/qr/QrCodeImage.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/CurrentChannelView.h"
#include "uikit/CustomButton.h"
#include "uikit/HomeTipNoView.h"
#include "uikit/ImageView.h"
#include "uikit/ProgressHUD.h"
#include "uikit/SettingSelectBtnView.h"

namespace {
// Pixels of the grab inside rect whose colour is within tolerance of colour.
int pixelsNear(const QImage &image, const QRect &rect, const QColor &colour, int tolerance = 40) {
    int n = 0;
    // Clipping to the image keeps pixelColor within valid coordinates. A rectangle wholly outside
    // leaves nothing to loop over and counts 0, so a check for an absent colour passes there as
    // well.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The distance is the sum of the three channel differences. A pixel off by 13 in each
            // channel adds up to 39 and counts, one off by 14 in each gives 42 and does not. The
            // two party colours #E9C686 and #6CBAF6 lie 125 + 12 + 112 = 249 apart, so neither is
            // mistaken for the other.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <=
                tolerance)
                ++n;
        }
    }
    return n;
}

// WCAG's contrast ratio of two colours.
double contrast(const QColor &a, const QColor &b) {
    // Each channel is first turned from its gamma-encoded value into linear light, then weighted.
    // The weights sum to 1, so black gives 0 and white gives 1.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast any pixel inside rect has with the pixel at its top-left corner (the
// background the text is drawn on).
double strongestContrast(const QImage &image, const QRect &rect) {
    const QRect r = rect.intersected(image.rect());
    // The caller must choose a rectangle whose top-left pixel is bare background. If a glyph
    // covered it, the contrast would be measured against the text colour instead.
    const QColor back = image.pixelColor(r.topLeft());
    double best = 1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), back));
    return best;
}

QImage grabOf(QWidget *w) {
    // RGB32 has no alpha channel, so the colour checks compare plain red, green and blue values.
    QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // With the variable set to a directory, each grab is also saved there under the widget's class
    // name. Two grabs of the same class share one file name, and the later one replaces the
    // earlier.
    if (qEnvironmentVariableIsSet("VELQO_SAVE_GRABS"))
        image.save(QString("%1/%2.png").arg(qEnvironmentVariable("VELQO_SAVE_GRABS"), w->metaObject()->className()));
    return image;
}

// Requires a ClickRecognizer on the view before clicking its centre. QVERIFY returns from this
// helper alone, so after a failure here the calling test still runs on to its next line, though
// the test is already marked as failed.
void click(QWidget *view) {
    const QList<ClickRecognizer *> recognisers = ClickRecognizer::attachedTo(view);
    QVERIFY(!recognisers.isEmpty());
    QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
}

// Texts depend only on the prefix and the index, so lines(31, "a") is lines(30, "a") with one line
// appended, just as a list grows during a meeting.
QList<MeetingSubtitleItem> lines(int count, const QString &prefix) {
    QList<MeetingSubtitleItem> out;
    for (int i = 0; i < count; ++i)
        out.append({MeetingSide::mine, prefix + QString::number(i), "译" + QString::number(i)});
    return out;
}
} // namespace

// The meeting window's views on the offscreen platform: the subtitle list's scrolling and
// drawing, the option bar, the settings and share windows, and the page's own controls.
class TestMeetingPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each test function and each data row, so settings and language
    // choices stored by one case do not reach the next.
    void init() { TestHelpers::resetUserDefaults(); }

    void listFollowsTheBottomUntilTheReaderScrollsUp() {
        MeetingPartySettings settings;
        MeetingSubtitleListView list(settings);
        list.resize(300, 200);
        list.show();
        list.scrollToBottom(); // no items: only hides the button
        QVERIFY(list.scrollToBottomBtn()->isHidden());

        list.update(lines(2, "a"), settings, false); // fits: nothing to scroll
        QCOMPARE(list.scrollOffset(), 0);
        QVERIFY(list.scrollToBottomBtn()->isHidden());

        // The short list sat at offset 0, which was also its bottom, so the longer content must
        // pull the view down with it. The largest offset is the document height less the viewport
        // height.
        list.update(lines(30, "a"), settings, false);
        QVERIFY(list.documentHeight() > 200);
        QCOMPARE(list.scrollOffset(), list.documentHeight() - list.viewport()->height());
        QVERIFY(list.scrollToBottomBtn()->isHidden());

        // Reading older lines with the wheel: the position stays while lines arrive and the
        // button shows.
        const int bottom = list.scrollOffset();
        // A positive vertical angle delta scrolls towards the top, and 120 is one notch of an
        // ordinary wheel. The event goes to the viewport, since that is the widget of a scroll
        // area that receives wheel input.
        QWheelEvent wheel(QPointF(150, 100), list.mapToGlobal(QPointF(150, 100)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list.viewport(), &wheel);
        QVERIFY(list.scrollOffset() < bottom);
        // A fixed offset far from the bottom makes the next check exact: after a 31st line arrives
        // the offset must still be 40, though the document has grown.
        list.setScrollOffset(40);
        QVERIFY(list.scrollToBottomBtn()->isVisible());
        list.update(lines(31, "a"), settings, false);
        QCOMPARE(list.scrollOffset(), 40);
        QVERIFY(list.scrollToBottomBtn()->isVisible());

        // The button both jumps to the new bottom and hides itself, which puts the list back into
        // following mode.
        click(list.scrollToBottomBtn());
        QCOMPARE(list.scrollOffset(), list.documentHeight() - list.viewport()->height());
        QVERIFY(list.scrollToBottomBtn()->isHidden());

        // Within 20 points of the bottom a growing line stays in view.
        list.setScrollOffset(list.scrollOffset() - 15);
        // The count stays at 31 and only the last text gets longer, so the document grows through
        // a taller row and not through a new one. Being 15 points away is inside the limit of 20,
        // so the list must move to the new bottom.
        QList<MeetingSubtitleItem> grown = lines(31, "a");
        grown.last().sourceText = QString("很长的一句话").repeated(30);
        list.update(grown, settings, false);
        QCOMPARE(list.scrollOffset(), list.documentHeight() - list.viewport()->height());
        // Rows run from 0 to 30 here, so 31 is the first index past the end and gets the fixed
        // height for rows outside the list.
        QCOMPARE(list.subtitleRowHeight(31), MeetingSubtitleCell::kOutsideRowHeight);
    }

    // What the user sees: each text drawn in its own colour, a hidden translation not drawn.
    void listDrawsTextInThePartyColours() {
        MeetingPartySettings settings;
        // Smoothed glyph edges blend with the black background and miss the colour tolerance.
        // Large letters leave enough solid pixels inside the strokes to pass the count of 30.
        settings.fontSize = 24;
        settings.originalTextColor = "#E9C686";
        settings.translationTextColor = "#6CBAF6";
        QWidget host;
        host.setStyleSheet("background: black;");
        host.resize(400, 200);
        auto *list = new MeetingSubtitleListView(settings, &host);
        list->setGeometry(host.rect());
        host.show();
        list->update({{MeetingSide::mine, "HELLO WORLD", "你好世界"}}, settings, false);
        QImage image = grabOf(&host);
        const QRect row = list->rowRect(0);
        QVERIFY(pixelsNear(image, row, QColor("#E9C686")) > 30);
        QVERIFY(pixelsNear(image, row, QColor("#6CBAF6")) > 30);

        // The translation must vanish and the source text must lose its former colour, so neither
        // party colour may remain in the row. The same items are passed back in, which shows that
        // changed settings alone are enough to redraw them.
        settings.displayMode = MeetingSubtitleDisplayMode::sourceOnly;
        settings.originalTextColor = "not a colour"; // the palette's colour, no failure
        list->update(list->items(), settings, false);
        image = grabOf(&host);
        QCOMPARE(pixelsNear(image, list->rowRect(0), QColor("#6CBAF6")), 0);
        QCOMPARE(pixelsNear(image, list->rowRect(0), QColor("#E9C686")), 0);
    }

    void optionBarReportsCodes() {
        MeetingOptionView bar;
        bar.show();
        QList<QString> reports;
        bar.didSelectItem = [&](int code) { reports << QString("item %1").arg(code); };
        bar.didChangeTop = [&](bool top) { reports << QString("top %1").arg(top); };
        // The first click pins the window and the second unpins it, and the image name follows the
        // state. Each of the two also reports twice, first through didChangeTop and then as item
        // 9.
        click(bar.topImg());
        QCOMPARE(bar.topImg()->imageName(), QString("translate_up"));
        click(bar.topImg());
        QCOMPARE(bar.topImg()->imageName(), QString("translate_up1"));
        click(bar.startBtn());
        // The start button reports item 5 under either title. The bar does not tell start from
        // stop, that is left to whoever receives the code.
        bar.startBtn()->titleLab()->setText("结束");
        click(bar.startBtn());
        click(bar.changeImg());
        click(bar.otherChangeImg());
        click(bar.shareImg());
        click(bar.settingImg());
        QCOMPARE(reports, (QList<QString>{"top 1", "item 9", "top 0", "item 9", "item 5", "item 5", "item 2",
                                          "item 3", "item 10", "item 8"}));
        // A click on an arrow reaches the pop-up beneath it.
        for (ImageView *arrow : bar.arrows()) {
            // childAt looks a point up the way a real click does and passes over widgets that are
            // transparent for the mouse. The arrow's geometry is in its parent's coordinates, so
            // the lookup has to start at that parent.
            QWidget *parent = arrow->parentWidget();
            QWidget *hit = parent->childAt(arrow->geometry().center());
            QVERIFY(qobject_cast<QComboBox *>(hit));
        }
        // Without closures only the pin changes.
        bar.didSelectItem = nullptr;
        bar.didChangeTop = nullptr;
        // Two earlier clicks left the bar unpinned, so this third one must pin it, and it must not
        // call the empty closures on the way.
        click(bar.topImg());
        QVERIFY(bar.isTop());
    }

    void settingsWindowShowsAndStoresEveryChange() {
        MeetingSettingVC page;
        page.show();
        QList<MeetingSettingsModel> announced;
        page.onSettingsChanged = [&](const MeetingSettingsModel &m) { announced << m; };
        // Nothing stored: the defaults.
        QVERIFY(page.horizontalBtn()->isSelect() && !page.verticalBtn()->isSelect());
        QVERIFY(page.bgColorViews()[0]->isSelect() && !page.bgColorViews()[1]->isSelect());
        QCOMPARE(page.minePanel()->fontSizeField()->text(), QString("16"));
        QCOMPARE(page.otherPanel()->speakerField()->text(), QString());
        QVERIFY(page.otherPanel()->bilingualBtn()->isSelect());
        QVERIFY(page.minePanel()->originalColorViews()[0]->isSelect());
        QVERIFY(page.minePanel()->translationColorViews()[1]->isSelect());
        grabOf(&page);

        // Two edits give two announcements, one for each click. The old swatch must also lose its
        // mark, because the choice is exclusive.
        click(page.verticalBtn());
        click(page.bgColorViews()[2]);
        QCOMPARE(announced.size(), 2);
        QVERIFY(page.verticalBtn()->isSelect() && page.bgColorViews()[2]->isSelect());
        QVERIFY(!page.bgColorViews()[0]->iconImg()->isVisible());

        // A party edit: typed, saved with its button, limited, shown in the panel again.
        page.otherPanel()->fontSizeField()->setText("100");
        page.minePanel()->speakerField()->setText("typed, not saved");
        click(page.otherPanel()->saveFontSizeBtn());
        QCOMPARE(page.otherPanel()->fontSizeField()->text(), QString("48"));
        QCOMPARE(page.minePanel()->speakerField()->text(), QString()); // refreshed from the store
        click(page.otherPanel()->originalColorViews()[3]);
        click(page.minePanel()->sourceOnlyBtn());
        // Read from the defaults and not from the page, so this proves that the edits were
        // written. All of them must be present together, which fails if a later edit writes over
        // an earlier one.
        const MeetingSettingsModel stored = Defaults::value(MeetingSettingsModel::key());
        QCOMPARE(stored.layout, MeetingSubtitleLayout::vertical);
        QCOMPARE(stored.backgroundColor, QString("#000000"));
        QCOMPARE(stored.other.fontSize, 48);
        QCOMPARE(stored.other.originalTextColor, QString("#6CBAF6"));
        QCOMPARE(stored.mine.displayMode, MeetingSubtitleDisplayMode::sourceOnly);
        // The last announcement carries the complete model as stored, so a listener can apply it
        // without reading the defaults again.
        QCOMPARE(announced.last(), stored);
        QVERIFY(page.otherPanel()->originalColorViews()[3]->isSelect());
        QVERIFY(page.minePanel()->sourceOnlyBtn()->isSelect());

        // A letter-case variant of a background selects no swatch.
        MeetingSettingsModel lower = stored;
        lower.backgroundColor = "#e8e8e8";
        page.applySettings(lower);
        for (MeetingIndexedColorView *swatch : page.bgColorViews())
            QVERIFY(!swatch->isSelect());
    }

    void qrCodeIsSharpAndSized_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("short link") << "http://127.0.0.1/share/12";
        // The longer text needs far more modules in the same 170 pixels, which is the hard case
        // for keeping the edges sharp.
        QTest::newRow("long link") << "https://room.example.test/share/" + QString("9").repeated(300);
    }
    void qrCodeIsSharpAndSized() {
        QFETCH(QString, text);
        const QImage image = QrCodeImage::make(text, 170);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() == 170 || image.width() == 169);
        QCOMPARE(image.height(), image.width());
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int v = qGray(image.pixel(x, y));
                // Any grey level between the two extremes would mean that a module edge was
                // blended during scaling.
                QVERIFY(v == 0 || v == 255); // no smoothing
                dark += v == 0;
            }
        }
        // At least a fifth of the area must be dark, 5780 pixels for a side of 170. A blank white
        // image passes the sharpness check above but fails here.
        QVERIFY(dark > image.width() * image.height() / 5);
        // An empty text or a size of zero yields a null image, so callers can test isNull before
        // they show the result.
        QVERIFY(QrCodeImage::make(QString(), 170).isNull());
        QVERIFY(QrCodeImage::make(text, 0).isNull());
    }

    void shareWindowCopiesAndCloses() {
        auto *page = new MeetingSubtitleShareVC("http://127.0.0.1:9/share/42");
        MeetingSideWindow window(page, MeetingSubtitleShareVC::kSize, true);
        window.deminiaturize();
        QVERIFY(page->codeImg()->hasImage());
        const QImage image = grabOf(page);
        QVERIFY(pixelsNear(image, page->codeImg()->geometry(), Qt::black, 10) > 1000);
        click(page->copyBtn());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("http://127.0.0.1:9/share/42"));
        // The "复制成功" card lies whole in the small window, its title and ✕ in sight.
        auto *card = page->window()->findChild<HomeTipNoView *>();
        QVERIFY(card && card->isVisible());
        QCOMPARE(card->tipLab()->text(), QStringLiteral("复制成功"));
        const QRect shown = page->window()->rect();
        // Maps a widget's origin into the window's coordinates, so that frames of widgets with
        // different parents can be compared with one another.
        const auto frameOf = [&](QWidget *w) { return QRect(w->mapTo(page->window(), QPoint()), w->size()); };
        QVERIFY2(shown.contains(frameOf(card->bgView())),
                 qPrintable(QStringLiteral("card %1 wide in a window %2 wide")
                                .arg(card->bgView()->width())
                                .arg(shown.width())));
        QVERIFY(frameOf(card->bgView()).contains(frameOf(card->closeImg())));
        QVERIFY(frameOf(card->bgView()).contains(frameOf(card->tip1Lab())));
        QVERIFY(frameOf(card->bgView()).contains(frameOf(card->sureBtn())));
        // Dismissing the card must leave the page usable, so the copy button is pressed once more
        // afterwards.
        click(card->sureBtn());
        QVERIFY(!card->isVisible());
        click(page->copyBtn());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("http://127.0.0.1:9/share/42"));
        bool asked = false;
        // The assignment is also the return value: the closure notes that it was asked and agrees
        // to the close.
        window.windowShouldClose = [&](MeetingSideWindow *) { return asked = true; };
        click(page->closeImg());
        QVERIFY(window.isHidden());
        QVERIFY(!asked); // the close image only hides; the owner keeps the window
    }

    void pageAppliesSettingsAndLayout() {
        QWidget window;
        MeetingVC &page = *new MeetingVC(&window);
        window.resize(MeetingVC::kSize);
        window.show();
        // Lets work queued while the page was built and shown run first, so it cannot interfere
        // with the checks below.
        TestHelpers::drainMainQueue(100);

        MeetingSettingsModel white;
        white.backgroundColor = "#FFFFFF";
        white.layout = MeetingSubtitleLayout::vertical;
        // One call has to store the model, colour the surrounding window and lay out the lists
        // again. The three are checked in turn, starting with the store.
        page.applyEditedSettings(white);
        QCOMPARE(Defaults::value(MeetingSettingsModel::key()), white);
        QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(page.dividerView()->isVisible());
        QVERIFY(page.mineListView()->geometry().bottom() < page.otherListView()->geometry().top());

        MeetingSettingsModel dark;
        page.applyEditedSettings(dark);
        // The opacity is kept as an integer inside QColor, so 0.7 does not come back exactly.
        // Rounding to whole percent makes the comparison stable.
        QCOMPARE(qRound(window.palette().color(QPalette::Window).alphaF() * 100), 70);
        QVERIFY(!page.dividerView()->isVisible());
        // QRect::right is the last column inside the rectangle, hence the extra 1. A list covering
        // columns 0 to 99 and another starting at 120 give 120 - 99 - 1 = 20.
        QCOMPARE(page.otherListView()->geometry().left() - page.mineListView()->geometry().right() - 1, 20);

        // Collapsing the bar hides the labels and lifts the lists to 10 below the top.
        page.toggleOptionView();
        QVERIFY(page.versionLab()->isHidden() && page.tokenAreaLab()->isHidden() &&
                page.currentChannelView()->isHidden());
        QCOMPARE(page.contentContainer()->y(), 10);
        QCOMPARE(page.openImg()->imageName(), QString("translate_right"));
        page.toggleOptionView();
        QVERIFY(!page.tokenAreaLab()->isHidden());
        // bottom() + 1 is the first row below the container, which has to lie 4 above the top of
        // the channel view once the bar is open again.
        QCOMPARE(page.contentContainer()->geometry().bottom() + 1, page.currentChannelView()->y() - 4);

        // The label is read only after the queue has been drained, so the test does not rely on
        // the post being handled at once. A notification without the "message" key must keep the
        // earlier text and not clear it.
        NotificationCenter::defaultCenter().post("WRtokenAreaString", {{"message", "failure"}});
        TestHelpers::drainMainQueue();
        QCOMPARE(page.tokenAreaLab()->text(), QString("failure"));
        NotificationCenter::defaultCenter().post("WRtokenAreaString", {{"other", "x"}});
        TestHelpers::drainMainQueue();
        QCOMPARE(page.tokenAreaLab()->text(), QString("failure"));
        // Labels over the lists let the clicks through.
        QVERIFY(page.tokenAreaLab()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(page.currentChannelView()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // The region and the version at the window's bottom right read clearly on its dark
    // background.
    void regionAndVersionAreReadable() {
        QWidget window;
        MeetingVC &page = *new MeetingVC(&window);
        window.resize(MeetingVC::kSize);
        window.show();
        TestHelpers::drainMainQueue(100);
        NotificationCenter::defaultCenter().post("WRtokenAreaString", {{"message", "eastasia"}});
        TestHelpers::drainMainQueue();
        QCOMPARE(page.versionLab()->text(), QStringLiteral("Velqo：") + QString(VELQO_VERSION));
        const QImage image = grabOf(&window);
        for (QLabel *label : {page.tokenAreaLab(), page.versionLab()}) {
            QVERIFY(label->isVisible());
            // The text's own box: the label is right-aligned, its text at its right end.
            const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
            const QRect box = label->geometry();
            // The box ends at the label's right edge and begins a little before the text. With a
            // right edge of 399 and a text 60 wide it spans 337 to 399 while the glyphs start near
            // 340, so its top-left pixel is background, as strongestContrast needs. Label
            // coordinates serve as window coordinates here, which holds while the labels' parent
            // sits at the window's origin.
            const QRect text(box.right() - textWidth - 2, box.top(), textWidth + 3, box.height());
            const double ratio = strongestContrast(image, text);
            // 4.5 is the WCAG minimum for text of normal size.
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2:1").arg(label->text()).arg(ratio)));
        }
    }

    void pageControlsWithoutAMeeting() {
        MeetingVC page;
        page.show();
        ProgressHUD::shared().containerView = &page;
        // The language lists fill in asynchronously, and the pop-ups and swaps below depend on
        // both of them.
        QVERIFY(TestHelpers::waitUntil([&] { return !page.viewModel()->leftLanguages.isEmpty() &&
                                                     !page.viewModel()->rightLanguages.isEmpty(); }));
        MeetingOptionView *bar = page.optionView();
        QCOMPARE(bar->sourceBtn()->currentText(), QString("中文（普通话，简体）"));
        QCOMPARE(bar->otherTargetBtn()->currentText(), QString("简体中文"));

        // A swap while idle changes the stored choices and the pop-ups.
        page.handleOptionAction(MeetingOptionView::kSwapMine);
        // Each language is found in the opposite list by its codes, under that list's name.
        QCOMPARE(bar->sourceBtn()->currentText(), QString("英语（美国）"));
        QCOMPARE(bar->targetBtn()->currentText(), QString("简体中文"));
        page.handleOptionAction(MeetingOptionView::kSwapOther);
        QCOMPARE(MeetingViewModel::storedLanguage(MeetingViewModel::kOtherSourceKey)->name, QString("中文（普通话，简体）"));
        QCOMPARE(bar->otherTargetBtn()->currentText(), QString("英语"));

        // Share while idle, and start with a language missing.
        page.shareSubtitles();
        QCOMPARE(ProgressHUD::shared().statusLabel()->text(), QString("请先开始翻译功能"));
        // Taking away one of the four choices is enough to refuse the start. The page then stays
        // idle, with no file name and with its start title unchanged.
        UserDefaults::standard().remove(MeetingViewModel::kOtherTargetKey);
        page.handleOptionAction(MeetingOptionView::kStart);
        QCOMPARE(ProgressHUD::shared().statusLabel()->text(), QString("请选择会议翻译语言"));
        QVERIFY(!page.isPlaying());
        QVERIFY(page.fileName().isEmpty());
        QCOMPARE(bar->startBtn()->titleLab()->text(), QString("开始"));

        // The settings window opens once and is built anew after it was closed.
        page.openSettingsWindow();
        // QPointer becomes null when the window is destroyed, so it can be examined after the
        // close below. A plain pointer could be left dangling.
        QPointer<MeetingSideWindow> first = page.settingWindow();
        QVERIFY(first && first->isVisible());
        page.openSettingsWindow();
        QCOMPARE(page.settingWindow(), first.data());
        first->close();
        QVERIFY(!page.settingWindow());
        page.openSettingsWindow();
        QVERIFY(page.settingWindow() && page.settingWindow() != first.data());
        // Saving in it restyles the page's lists at once.
        auto *settingsPage = qobject_cast<MeetingSettingVC *>(page.settingWindow()->page());
        // The edit is made in the settings window but checked on the meeting page's list, which
        // covers the whole way from the save button to the restyled view.
        settingsPage->otherPanel()->fontSizeField()->setText("30");
        click(settingsPage->otherPanel()->saveFontSizeBtn());
        QCOMPARE(page.otherListView()->partySettings().fontSize, 30);
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it for the slots to be found and the code to link.
VELQO_TEST(TestMeetingPages)
#include "TestMeetingPages.moc"
