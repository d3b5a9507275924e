/*
 * Runs the live subtitle page: it builds the views on first use and turns clicks on the option bar
 * into starts and stops of one of three engine runners. A start sets isPlaying and goes through
 * applyPlayingState to startSession; applyPlayingState reads that flag to choose between start and
 * stop, so it must be set first. The runners' signals bring results into rows, from where they are
 * redrawn, shared and, once final, saved. Language lists arrive later than they are asked for, and
 * a reply whose identifier no longer equals languageRequestID is dropped.
 */
#include "live/VQTranslatePagerVC.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

#include "core/AppTheme.h"
#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "platform/log/LogPrint.h"
#include "core/MCGCDTimer.h"
#include "uikit/VQGlobalOptionManager.h"
#include "uikit/TipVC.h"
#include "history/RecordingTool.h"
#include "history/SavedSessionList.h"
#include "live/LiveLanguageRules.h"
#include "live/LiveRowTable.h"
#include "live/TranslateCell.h"
#include "live/TranslateOptionView.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/notify/NotificationCenter.h"
#include "uikit/CurrentChannelView.h"
#include "session/LiveSession.h"
#include "speech/AppleLiveTranslationService.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ImageView.h"
#include "uikit/LoadingView.h"
#include "uikit/MicroManagement.h"
#include "uikit/MouseTracker.h"
#include "uikit/TipTool.h"
#include "uikit/Toast.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {
const QString kChooseLanguageTip = QStringLiteral("请先选择语言");
const QString kLanguageListPath = QStringLiteral("/api/language/getlist");
const QString kPolishPath = QStringLiteral("/api/Ai/GetPolish");
const QString kTokenAreaNotification = QStringLiteral("WRtokenAreaString");
// Fills the start button while isPlaying is true; showPlayingControls puts white back otherwise.
const QColor kStartedColor(236, 122, 39);
} // namespace

// The session handlers and runner signals are connected before viewDidLoad builds the views. The
// size and switchModel must also be set by then: the first layout uses the width and height, and
// the first server list request derives its type from switchModel.
VQTranslatePagerVC::VQTranslatePagerVC(QWidget *parent)
    : QWidget(parent) {
    // Builds what a save writes from saveModel and the present rows. Between the reset in
    // startSession and the new record in recordingStarted there is no saveModel, and the empty
    // result says that there is nothing to save.
    m_session.setSnapshot([this]() -> std::optional<VQHistoryListModel> {
        if (!saveModel)
            return std::nullopt;
        return LiveSessionRules::savedSnapshot(*saveModel, rows.dataArr, QDateTime::currentDateTime());
    });
    m_session.setNoticeHandler(toastsOver(this));
    connect(&m_session, &LiveSession::clockTicked, this, &VQTranslatePagerVC::tickClock);
    connectRunners();
    // The sound did not come back: the session ends as a stop click ends it, saving its rows.
    connect(&m_session, &LiveSession::endRequested, this, [this] {
        if (isPlaying && !isEndingAppleTranslation) {
            isPlaying = false;
            applyPlayingState();
        }
    });
    resize(VQGlobalOptionManager::kTranslateWindowSize);
    switchModel = Defaults::get(SystemSysSwitchModel::key());
    viewDidLoad();
}

// A pending save is written in the destructor's body because the snapshot handler reads saveModel
// and rows, which are gone once the members are destroyed. The share window is deleted by hand
// since it has no parent to do it.
VQTranslatePagerVC::~VQTranslatePagerVC() {
    if (m_session.hasPendingSave())
        m_session.saveNow();
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_tip1Window)
        delete m_tip1Window;
}

// ------------------------------------------------------------------------------------------
// Views

TranslateOptionView *VQTranslatePagerVC::optionView() {
    if (!m_optionView) {
        m_optionView = new TranslateOptionView(this);
        // These callbacks are plain std::function objects, which Qt does not disconnect when the
        // page dies, so each one checks the guarded pointer before it calls the page.
        QPointer<VQTranslatePagerVC> guard(this);
        m_optionView->didSelectItem = [guard](int index) {
            if (guard)
                guard->didSelectOption(index);
        };
        m_optionView->didSelectItem1 = [guard](bool pinned) {
            if (guard)
                guard->updatePinTip(pinned);
        };
        // QComboBox emits activated only for a choice by the user, not for setCurrentIndex.
        // Filling or restoring a pop-up from code therefore does not run these handlers, and code
        // that needs their effect calls them itself, as swapLanguages does.
        QObject::connect(m_optionView->typeBtn(), &QComboBox::activated, this, &VQTranslatePagerVC::toSelct);
        QObject::connect(m_optionView->sourceBtn(), &QComboBox::activated, this,
                         &VQTranslatePagerVC::toSelctLeft);
        QObject::connect(m_optionView->targetBtn(), &QComboBox::activated, this,
                         &VQTranslatePagerVC::toSelctRight);
        onHover(m_optionView->headerImg(), {}, [this](bool inside) {
            showHoverTip(inside, m_optionView->headerImg(), QStringLiteral("个人中心"));
        });
        onHover(m_optionView->settingImg(), {}, [this](bool inside) {
            showHoverTip(inside, m_optionView->settingImg(), QStringLiteral("翻译设置"));
        });
        onHover(m_optionView->topImg(), {}, [this](bool inside) { showPinHoverTip(inside); });
        onHover(m_optionView->shareImg(), {}, [this](bool inside) { showShareHoverTip(inside); });
    }
    return m_optionView;
}

LoadingView *VQTranslatePagerVC::tipView() {
    if (!m_tipView) {
        m_tipView = new LoadingView(this);
        m_tipView->hide();
    }
    return m_tipView;
}

QLabel *VQTranslatePagerVC::tipLab() {
    if (!m_tipLab) {
        m_tipLab = ViewStyle::makeLabel(this, QString(), 14, ViewStyle::themeGreen(), Qt::AlignCenter, false);
        // The hint floats over other views; without this attribute it would take the mouse from
        // whatever lies under it.
        m_tipLab->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_tipLab->hide();
    }
    return m_tipLab;
}

ImageView *VQTranslatePagerVC::openImg() {
    if (!m_openImg) {
        m_openImg = new ImageView(QStringLiteral("translate_left"), this);
        ClickRecognizer::attach(m_openImg, this, [this] { toggleOptionBar(); });
        onHover(m_openImg, {}, [this](bool inside) {
            if (!inside) {
                tipLab()->hide();
                return;
            }
            // The text names what a click would do: with the bar hidden it offers to expand it,
            // otherwise to collapse it.
            tipLab()->setText(optionView()->isHidden() ? QStringLiteral("展开") : QStringLiteral("收起"));
            tipLab()->adjustSize();
            // The icon is a direct child of the page, so its geometry is already in page
            // coordinates. With x 15 and width 25 its centre is 27, and a hint 40 wide starts at
            // 27 - 20 = 7.
            const QRect icon = m_openImg->geometry();
            tipLab()->move(icon.center().x() - tipLab()->width() / 2, icon.top() - tipLab()->height());
            tipLab()->show();
            tipLab()->raise();
        });
    }
    return m_openImg;
}

LiveRowTable *VQTranslatePagerVC::scrollView() {
    if (!m_scrollView) {
        m_scrollView = new LiveRowTable(this);
        // The written return type makes the lambda hand out a reference to the page's own list; a
        // deduced type would copy all rows on each call. The table thus reads the current rows and
        // the page must outlive it, which holds because the table is its child.
        m_scrollView->rows = [this]() -> const QList<VQTranslationHistoryDetailsModel> & {
            return rows.dataArr;
        };
        // Both the user's scrolling and the setValue calls of this page arrive here, so the button
        // follows the position whatever moved it.
        QObject::connect(m_scrollView->verticalScrollBar(), &QScrollBar::valueChanged, this,
                         [this] { updateScrollToBottomButton(); });
    }
    return m_scrollView;
}

ImageView *VQTranslatePagerVC::scrollToBottomBtn() {
    if (!m_scrollToBottomBtn) {
        m_scrollToBottomBtn = new ImageView(QStringLiteral("translate_scroll_down"), this);
        ViewLayer::of(m_scrollToBottomBtn);
        m_scrollToBottomBtn->hide();
        ClickRecognizer::attach(m_scrollToBottomBtn, this, [this] { post([this] { scrollToBottom(); }); });
        onHover(m_scrollToBottomBtn, {}, [this](bool inside) {
            if (!inside) {
                tipLab()->hide();
                return;
            }
            tipLab()->setText(QStringLiteral("回到底部"));
            layoutHoverTip(m_scrollToBottomBtn);
            tipLab()->show();
            tipLab()->raise();
        });
    }
    return m_scrollToBottomBtn;
}

QLabel *VQTranslatePagerVC::versionLab() {
    if (!m_versionLab) {
        // An application version that was never set is empty; the label then stays blank instead
        // of showing the prefix alone.
        const QString version = QCoreApplication::applicationVersion();
        m_versionLab =
            ViewStyle::makeLabel(this, version.isEmpty() ? QString() : QStringLiteral("Velqo：") + version,
                                 14, colorAAAAAA(), Qt::AlignLeft, false);
    }
    return m_versionLab;
}

QLabel *VQTranslatePagerVC::tokenAreaLab() {
    if (!m_tokenAreaLab)
        m_tokenAreaLab = ViewStyle::makeLabel(this, QString(), 14, colorAAAAAA(), Qt::AlignRight, false);
    return m_tokenAreaLab;
}

CurrentChannelView *VQTranslatePagerVC::currentChannelView() {
    if (!m_currentChannelView)
        m_currentChannelView = new CurrentChannelView(this);
    return m_currentChannelView;
}

TipVC *VQTranslatePagerVC::shareTip() {
    // The tip is created together with its window, so the window is asked for first; otherwise
    // m_shareTip could still be unset.
    tip1Window();
    return m_shareTip;
}

void VQTranslatePagerVC::placeOverFloatingWindow(QWidget *tip) {
    // Centred over the floating window, kept on its screen.
    const QRect over = window()->frameGeometry();
    // Takes the larger of the framed and the plain size in each direction, so that the title bar
    // counts when the window system has already reported it.
    QRect r(QPoint(), tip->frameGeometry().size().expandedTo(tip->size()));
    r.moveCenter(over.center());
    if (const QScreen *screen = window()->screen()) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is left + width - 1, hence the + 1: on an area from 0 to 1919, a tip 400
        // wide may start at 1520 at most. The std::max keeps the upper bound from falling below
        // the lower one, which std::clamp does not allow; a tip wider than the screen then sits at
        // the left edge.
        r.moveLeft(std::clamp(r.left(), area.left(), std::max(area.left(), area.right() - r.width() + 1)));
        r.moveTop(std::clamp(r.top(), area.top(), std::max(area.top(), area.bottom() - r.height() + 1)));
    }
    tip->move(r.topLeft());
}

QWidget *VQTranslatePagerVC::tip1Window() {
    if (!m_tip1Window) {
        auto *window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                Qt::WindowStaysOnTopHint);
        // Closing the window only hides it. The same window and its tip are used again at the next
        // share click, and m_tip1Window stays valid until the destructor.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setWindowTitle(QString());
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Qt::white);
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        m_shareTip = new TipVC(window);
        m_shareTip->type = 6;
        m_shareTip->applyType();
        window->setFixedSize(m_shareTip->size());
        m_tip1Window = window;
        // The sharing state can change while the window is closed, and may already be reconnecting
        // when the window is made; hence the lasting connection and the one direct call after it.
        QObject::connect(&SubtitleTool::shared(), &SubtitleTool::stateChanged, this,
                         [this] { updateShareTip(); });
        updateShareTip();
    }
    return m_tip1Window;
}

// Replaces the tip's text only while the connection is being restored. In any other state
// applyType sets the tip up again for its type, which undoes the replaced text.
void VQTranslatePagerVC::updateShareTip() {
    if (!m_shareTip)
        return;
    if (SubtitleTool::shared().state() == SubtitleTool::State::reconnecting)
        m_shareTip->tipLab()->setText(
            QStringLiteral("分享连接已断开，正在自动重连，恢复后观众会继续看到字幕"));
    else
        m_shareTip->applyType();
}

// Looks the cell up without creating the table. The result is null when there is no table, no cell
// for the row or a cell of another class, so callers must test it.
TranslateCell *VQTranslatePagerVC::rowCell(int row) const {
    return m_scrollView ? qobject_cast<TranslateCell *>(m_scrollView->cellAt(row)) : nullptr;
}

QComboBox *VQTranslatePagerVC::sourcePopup() {
    return optionView()->sourceBtn();
}
QComboBox *VQTranslatePagerVC::targetPopup() {
    return optionView()->targetBtn();
}

void VQTranslatePagerVC::post(std::function<void()> fn) {
    mainQueue().async(this, std::move(fn));
}

void VQTranslatePagerVC::viewDidLoad() {
    // Comes first because the list request further down depends on translationType, as do the keys
    // of the stored languages.
    restoreTranslationType();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, kTokenAreaNotification, [this](const Notification &n) {
        const QVariant message = n.userInfo.value(QStringLiteral("message"));
        // A message of another type is ignored and the label keeps its last text.
        if (message.typeId() != QMetaType::QString)
            return;
        logPrint(QStringLiteral("收到通知，内容是：") + message.toString());
        tokenAreaLab()->setText(message.toString());
        // The label is placed from its size hint and ends at the right margin, so a text of
        // another length needs a new layout.
        layoutViews();
    });
    openImg();
    optionView();
    scrollView();
    versionLab();
    tokenAreaLab();
    currentChannelView();
    scrollToBottomBtn();
    layoutViews();
    updateCornerLabels();

    QPointer<VQTranslatePagerVC> guard(this);
    // During construction window() may still be the page itself, because it has not been put into
    // its window yet; the delay gives the owner time to do so.
    mainQueue().after(250, this, [this] {
        if (window() != this)
            setWindowOnTop(true);
    });
    mainQueue().after(500, this, [] { MicroManagement::checkMicrophone(); });

    // The overlay stays until the lists arrive: loadAppleLanguageLists hides it in its posted
    // step, applyLanguageListReply after a delay, also when the request failed.
    tipView()->tipLab()->setText(QStringLiteral("语言加载中..."));
    tipView()->progressLab()->startAnimation();
    tipView()->setGeometry(rect());
    tipView()->show();
    tipView()->raise();
    reloadLanguageLists();

    center.addObserver(this, VQGlobalOptionManager::kChangTranslateSetting,
                       [this](const Notification &) { toChangeFontsize(); });
    // The hint must lie above the views made before it, the overlay included, or it would be
    // covered.
    tipLab()->raise();
    center.addObserver(this, VQGlobalOptionManager::kChangTranslateSettingMic,
                       [this](const Notification &) { toChangeMic(); });
    toChangeMic();
}

void VQTranslatePagerVC::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutViews();
}

// The order matters because positions build on each other: the rows start below the bar, the
// version label stands on the channel view and the token label on the version label. With a height
// of 600 and labels 17 high, their tops are 560, 560 - 5 - 17 = 538 and 538 - 10 - 17 = 511.
void VQTranslatePagerVC::layoutViews() {
    const int w = width();
    const int h = height();
    // The icon covers 25 pixels from y 20, with its middle at 32. The bar's top, 20 + 12 - 20 = 12
    // by integer division, puts its 40 pixels around the same middle.
    openImg()->setGeometry(15, 20, 25, 25);
    // The bar's controls run from its left; it ends at the page's right edge, not 40 past it.
    optionView()->setGeometry(40, 20 + 25 / 2 - 20, std::min(900, w - 40), 40);
    layoutScrollView();
    currentChannelView()->setGeometry(w - 15 - 200, h - 10 - 30, 200, 30);
    const QSize version = versionLab()->sizeHint();
    versionLab()->setGeometry(w - 15 - version.width(), currentChannelView()->y() - 5 - version.height(),
                              version.width(), version.height());
    const QSize area = tokenAreaLab()->sizeHint();
    tokenAreaLab()->setGeometry(w - 15 - area.width(), versionLab()->y() - 10 - area.height(), area.width(),
                                area.height());
    scrollToBottomBtn()->setGeometry(w - 20 - 30, h - 80 - 30, 30, 30);
    // A hidden overlay can be skipped, since the places that show it give it the page's rectangle
    // first.
    if (m_tipView && m_tipView->isVisible())
        m_tipView->setGeometry(rect());
}

// Places the rows according to m_scrollLayout, which the callers set before they call. The value
// is kept, so a later resize repeats the same arrangement for the new size.
void VQTranslatePagerVC::layoutScrollView() {
    const int w = width();
    const int h = height();
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the + 1 before the gap
    // of 10. For a bar at 12 with a height of 40 this gives 51 + 1 + 10 = 62.
    const int belowBar = optionView()->geometry().bottom() + 1 + 10;
    QRect frame;
    switch (m_scrollLayout) {
    case ScrollLayout::setUp:
        frame = QRect(40, belowBar, w - 40, h - 10 - belowBar);
        break;
    case ScrollLayout::barShown:
        frame = QRect(50, belowBar, w - 50, h - 10 - belowBar);
        break;
    case ScrollLayout::barHidden:
        frame = QRect(50, 0, w - 50, h - 10);
        break;
    // After a display change the rows keep the margin they have beside the option bar: text
    // touching the window's edge reads as cut off.
    case ScrollLayout::displayChangeFirst:
        // Allows 100 pixels for each subtitle line but no more than the room below the bar. In a
        // page 600 high that room is 600 - 10 - 62 = 528, so 3 lines give 300 and 6 lines give
        // 528.
        frame = QRect(50, belowBar, w - 50,
                      std::min(VQGlobalOptionManager::shared().subtitleLines() * 100, h - 10 - belowBar));
        break;
    case ScrollLayout::displayChangeLater:
        frame = QRect(50, belowBar, w - 50, h - 10 - belowBar);
        break;
    }
    scrollView()->setGeometry(frame);
}

// Does nothing while the page is its own window, and m_windowOnTop then keeps its value.
void VQTranslatePagerVC::setWindowOnTop(bool onTop) {
    QWidget *w = window();
    if (w == this)
        return;
    m_windowOnTop = onTop;
    // Changing a window flag makes Qt hide the window, so its visibility is read beforehand and a
    // window that was showing is shown again; one that was hidden stays hidden.
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        w->show();
}

void VQTranslatePagerVC::layoutHoverTip(QWidget *icon) {
    tipLab()->adjustSize();
    // The bar's icons may sit in containers of their own, so their geometry need not be relative
    // to the page. Mapping through the page works at any depth, as long as the icon is a
    // descendant of it.
    const QRect r(icon->mapTo(this, QPoint(0, 0)), icon->size());
    tipLab()->move(r.center().x() - tipLab()->width() / 2, r.top() - 2 - tipLab()->height());
}

void VQTranslatePagerVC::showHoverTip(bool inside, QWidget *icon, const QString &text) {
    if (!inside) {
        tipLab()->hide();
        return;
    }
    tipLab()->setText(text);
    layoutHoverTip(icon);
    tipLab()->show();
    tipLab()->raise();
}

// The hint names what the next click does, so a pinned window offers to unpin.
void VQTranslatePagerVC::showPinHoverTip(bool inside) {
    showHoverTip(inside, optionView()->topImg(),
                 optionView()->isTop ? QStringLiteral("取消置顶") : QStringLiteral("置顶"));
}

void VQTranslatePagerVC::showShareHoverTip(bool inside) {
    showHoverTip(inside, optionView()->shareImg(), QStringLiteral("实时字幕分享"));
}

// Changes the text while the pointer is still on the icon, as no new hover event comes with the
// click. The new state is passed in by the bar.
void VQTranslatePagerVC::updatePinTip(bool pinned) {
    tipLab()->setText(pinned ? QStringLiteral("取消置顶") : QStringLiteral("置顶"));
    tipLab()->adjustSize();
}

void VQTranslatePagerVC::toggleOptionBar() {
    // The new state is taken from the bar itself; no separate flag is kept that could get out of
    // step with it.
    const bool hide = !optionView()->isHidden();
    optionView()->setVisible(!hide);
    tipLab()->setText(hide ? QStringLiteral("展开") : QStringLiteral("收起"));
    tipLab()->adjustSize();
    openImg()->setImageName(hide ? QStringLiteral("translate_right") : QStringLiteral("translate_left"));
    updateCornerLabels();
    // Must be set before layoutScrollView, which reads it: hiding the bar lets the rows start at
    // the page's top, showing it moves them below the bar again.
    m_scrollLayout = hide ? ScrollLayout::barHidden : ScrollLayout::barShown;
    layoutScrollView();
}

void VQTranslatePagerVC::updateCornerLabels() {
    // isHidden() tells whether the bar itself was hidden. isVisible() would also be false while
    // the page has not been shown yet, and the call from viewDidLoad would then hide the labels.
    const bool shown = !optionView()->isHidden();
    currentChannelView()->setVisible(shown);
    tokenAreaLab()->setVisible(shown);
    versionLab()->setVisible(shown);
}

// ------------------------------------------------------------------------------------------
// Rows table

void VQTranslatePagerVC::postRefreshRows() {
    // Several changes before the queued refresh runs share one reload: five partial results in a
    // row cause one reloadData, which draws the rows as they are by then.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    post([this] {
        // Cleared before the refresh, so that a change made during it can queue another one.
        m_refreshPending = false;
        refreshRows();
    });
}

bool VQTranslatePagerVC::rowsAtBottom() const {
    if (!m_scrollView)
        return true;
    const QRect visible = m_scrollView->visibleRect();
    const int documentHeight = m_scrollView->documentHeight();
    // Rows that fit into the view count as being at the bottom, and so does a rest of up to 20
    // pixels. With a document 1000 high and a view of 500, a top of 485 leaves 15 and counts; a
    // top of 470 leaves 30 and does not.
    return visible.height() >= documentHeight || documentHeight - (visible.top() + visible.height()) <= 20;
}

void VQTranslatePagerVC::refreshRows() {
    LiveRowTable *table = scrollView();
    // The position has to be measured before reloadData, because afterwards the row heights and
    // the document height may be different.
    const bool atBottom = rowsAtBottom();
    const QRect visible = table->visibleRect();
    // Remembers the row at the view's top edge and how far the edge lies inside it. If that row
    // starts at 300 and the view at 320, the offset is 20; when rows above grow by 40, the view
    // goes to 340 + 20 = 360 and the reader sees the same text.
    const int anchorRow = table->rowAt(visible.top() + 1);
    const int anchorOffset = anchorRow >= 0 ? visible.top() - table->rectOfRow(anchorRow).top() : 0;

    table->reloadData();
    if (atBottom) {
        scrollToBottom();
        return;
    }
    // The reload may have left fewer rows, as after the reset at a session start, so the
    // remembered row must still exist.
    if (anchorRow >= 0 && anchorRow < table->rowCount())
        table->verticalScrollBar()->setValue(table->rectOfRow(anchorRow).top() + anchorOffset);
    scrollToBottomBtn()->show();
    scrollToBottomBtn()->raise();
}

void VQTranslatePagerVC::scrollToBottom() {
    // With no rows there is nothing to scroll to, but the button is still hidden.
    if (!rows.dataArr.isEmpty()) {
        QScrollBar *bar = scrollView()->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
    scrollToBottomBtn()->hide();
}

void VQTranslatePagerVC::updateScrollToBottomButton() {
    scrollToBottomBtn()->setVisible(!rowsAtBottom());
    if (!rowsAtBottom())
        scrollToBottomBtn()->raise();
}

void VQTranslatePagerVC::toChangeFontsize() {
    // Rows that followed the newest one keep following it at their new heights.
    const bool atBottom = rowsAtBottom();
    // Captures the position taken before the reload, since both steps change heights and a
    // measurement in between would no longer tell whether the reader was at the end.
    const auto follow = [this, atBottom] {
        if (atBottom)
            scrollToBottom();
    };
    scrollView()->reloadData(true);
    m_scrollLayout = ScrollLayout::displayChangeFirst;
    layoutScrollView();
    follow();
    // The second step lets the table fill the room below the bar again after the limited height of
    // the first, and then follows the newest row once more for the new height.
    mainQueue().after(250, this, [this, follow] {
        m_scrollLayout = ScrollLayout::displayChangeLater;
        layoutScrollView();
        follow();
    });
}

// Runs once at load, so the label is right from the beginning, and again at each notice of a
// changed microphone setting.
void VQTranslatePagerVC::toChangeMic() {
    optionView()->equipmentLab()->setText(VQGlobalOptionManager::shared().isMicRelay()
                                              ? TranslateOptionView::kMicrophoneSound
                                              : TranslateOptionView::kSystemSound);
}

// ------------------------------------------------------------------------------------------
// Session control

void VQTranslatePagerVC::didSelectOption(int index) {
    logPrint(QStringLiteral("index=%1").arg(index));
    switch (index) {
    case 0:
        VQGlobalOptionManager::shared().closeSettingWindow();
        break;
    case 2:
        swapLanguages();
        break;
    case 5:
        // The on-device service is still delivering its last results; a click now is dropped, so
        // no session can start over the one that is ending.
        if (isEndingAppleTranslation)
            return;
        if (!isPlaying && !sessionLanguages()) {
            // The lists have not arrived (or failed) and nothing is stored: nothing to start with.
            TipTool::shared().show(this, kChooseLanguageTip, 2000);
            return;
        }
        // An on-device start has two stages: the engine is prepared first, and isPlaying changes
        // only in finishApplePreflight. The test of !isPlaying lets a click during a session fall
        // through to the ordinary stop below.
        if (!isPlaying && translationType == 2 && !highPrecisionBackend && onDeviceAvailable()) {
            beginApplePreflight();
            return;
        }
        isPlaying = !isPlaying;
        applyPlayingState();
        break;
    case 8:
        VQGlobalOptionManager::shared().showSettingWindow(window());
        break;
    case 9:
        setWindowOnTop(!m_windowOnTop);
        break;
    case 10:
        // There is nothing to share without a session, so the click ends with a hint before any
        // connection is made.
        if (!isPlaying) {
            showToast(QStringLiteral("请先开始翻译功能"));
            return;
        }
        startLiveShare();
        placeOverFloatingWindow(tip1Window());
        VQGlobalOptionManager::deminiaturize(tip1Window());
        break;
    default:
        break;
    }
}

// Carries out a change of isPlaying that the caller has already made. startSession may set the
// flag back and call this function again from inside, in which case the inner call runs the stop
// path.
void VQTranslatePagerVC::applyPlayingState() {
    TranslateOptionView *bar = optionView();
    // Disabled for the time of the change; hideLoadingTip enables it again, or finishAppleStop
    // when an on-device stop takes longer.
    bar->startBtn()->titleLab()->setEnabled(false);
    updateCornerLabels();

    LoadingView *overlay = tipView();
    overlay->tipLab()->setText(isPlaying ? QStringLiteral("初始化中...") : QStringLiteral("结束保存中..."));
    overlay->progressLab()->startAnimation();
    overlay->setGeometry(rect());
    overlay->show();
    overlay->raise();
    // The overlay goes away after a fixed time and does not wait for the engine to report that it
    // is ready or finished.
    mainQueue().after(kLoadingTipMs, this, [this] { hideLoadingTip(); });

    showPlayingControls();
    if (isPlaying)
        startSession();
    else
        stopSession();
}

void VQTranslatePagerVC::showPlayingControls() {
    TranslateOptionView *bar = optionView();
    ViewLayer::of(bar->startBtn())->setBackgroundColor(isPlaying ? kStartedColor : QColor(Qt::white));
    ViewStyle::setTextColor(bar->startBtn()->titleLab(), isPlaying ? Qt::white : Qt::black);
    bar->startBtn()->titleLab()->setText(isPlaying ? QStringLiteral("结束") : QStringLiteral("开始"));
    // The type and languages cannot be picked from the pop-ups during a session. stopSession
    // relies on an unchanged type to find the runner that was started.
    for (QComboBox *popup : {bar->sourceBtn(), bar->targetBtn(), bar->typeBtn()})
        popup->setEnabled(!isPlaying);
}

void VQTranslatePagerVC::hideLoadingTip() {
    tipView()->progressLab()->stopAnimation();
    tipView()->hide();
    // While the on-device service is finishing, the button stays disabled past the end of the
    // overlay, and finishAppleStop enables it.
    if (!isEndingAppleTranslation)
        optionView()->startBtn()->titleLab()->setEnabled(true);
}

// Prefers the pop-up's current entry and falls back to the stored language. An empty pop-up has
// index -1, and an index beyond the list can occur while pop-up and list are being replaced; both
// lead to stored, which may itself be empty.
std::optional<LanguageListModel>
VQTranslatePagerVC::chosen(const QList<LanguageListModel> &list, QComboBox *popup,
                           const std::optional<LanguageListModel> &stored) const {
    const int index = popup->currentIndex();
    if (index >= 0 && index < list.size())
        return list.at(index);
    return stored;
}

std::optional<std::pair<LanguageListModel, LanguageListModel>> VQTranslatePagerVC::sessionLanguages() {
    std::optional<LanguageListModel> source;
    std::optional<LanguageListModel> target;
    // The high-precision service works with the fixed pair from LiveLanguageRules, so the pop-ups
    // and the stored languages do not count here.
    if (translationType == 2 && highPrecisionBackend) {
        const auto pair = LiveLanguageRules::highPrecisionPair();
        source = pair.first;
        target = pair.second;
    } else {
        source = chosen(leftLanguages, sourcePopup(), storedLeftLanguage());
        target = chosen(rightLanguages, targetPopup(), storedRightLanguage());
    }
    if (!source || !target)
        return std::nullopt;
    return std::pair{*source, *target};
}

// Prepares the page's state first and starts the runner last, because the runner's signals write
// into that state. isPlaying is already true on entry, and each failure sets it back and runs
// applyPlayingState again.
void VQTranslatePagerVC::startSession() {
    const auto languages = sessionLanguages();
    if (!languages) {
        isPlaying = false;
        applyPlayingState();
        TipTool::shared().show(this, kChooseLanguageTip, 2000);
        return;
    }
    const LanguageListModel &source = languages->first;
    const LanguageListModel &target = languages->second;

    // Rows and record are cleared together. With the old saveModel still in place, a snapshot
    // would write the new session's rows under the previous session's record.
    rows.reset();
    postRefreshRows();
    saveModel.reset();
    leftModel = source;
    rightModel = target;
    // These copies stay with the session, while leftModel and rightModel can change when a
    // language list arrives later. requestPolish takes its target language from here.
    sessionSource = source;
    sessionTarget = target;
    // A pop-up without a selection gives -1, and translationType then keeps its value.
    const int type = optionView()->typeBtn()->currentIndex();
    if (type >= 0 && type < LiveSessionRules::kTypeCount)
        translationType = type;

    // The route follows the audio source the user chose (stored with the display options).
    SessionRunner &runner = runnerFor(currentEngine());
    if (!runner.start({source, target})) {
        // Gives up what was prepared for the device before the page returns to its idle state. The
        // applyPlayingState call below goes on to stopSession, so a runner's stop() can be reached
        // although its start() returned false.
        cancelApplePreflight();
        isPlaying = false;
        applyPlayingState();
        showToast(QStringLiteral("无法准备音频，请检查麦克风和系统输出设备"));
        return;
    }
    if (&runner == &m_highPrecision) {
        // Type 2 falls back to the streaming service: services made for the device go unused.
        highPrecisionBackend = true;
        m_onDeviceRunner.dropServices();
        // Called after highPrecisionBackend is set, because the keys of the stored languages
        // depend on that flag when the replies fill the pop-ups.
        loadHighPrecisionLanguages();
    }
}

void VQTranslatePagerVC::stopSession() {
    // The engine is worked out again and not remembered from the start, so translationType and
    // highPrecisionBackend must still have the values they had then, or another runner would be
    // stopped.
    const LiveSessionRules::Engine engine = currentEngine();
    if (engine != LiveSessionRules::Engine::onDevice) {
        runnerFor(engine).stop();
        return;
    }
    // Start and stop clicks wait until the service has finished its last results.
    isEndingAppleTranslation = true;
    optionView()->startBtn()->titleLab()->setEnabled(false);
    // A true result means there is no end to wait for. Otherwise the flag stays set until the
    // runner's stopped signal calls finishAppleStop. It is set before the call so that a signal
    // sent during stop() is not overwritten afterwards.
    if (m_onDeviceRunner.stop())
        isEndingAppleTranslation = false;
}

void VQTranslatePagerVC::finishAppleStop() {
    isEndingAppleTranslation = false;
    optionView()->startBtn()->titleLab()->setEnabled(true);
    // Decides anew between the on-device and the server lists, since a session or a failed
    // preparation may have changed the backend.
    reloadLanguageLists();
}

// Runs when a runner reports that capture has started, and only then does the session get a
// record. fileName must be set before createSavedSession, which builds the record from it.
void VQTranslatePagerVC::recordingStarted() {
    // The clock's timer may be running already and is not restarted, so the count is set back
    // here.
    timeStr = 0;
    fileName = m_session.fileName();
    createSavedSession();
}

// Stores the record at once, before there are rows; the later saves build their snapshots from the
// same saveModel.
void VQTranslatePagerVC::createSavedSession() {
    saveModel = LiveSessionRules::savedSession(
        fileName, LiveSessionRules::title(VQGlobalOptionManager::shared().isMicRelay(), translationType),
        QDateTime::currentDateTime());
    upsertSavedSession(*saveModel);
}

void VQTranslatePagerVC::saveSessionSoon() {
    m_session.saveSoon();
}

void VQTranslatePagerVC::saveSession() {
    m_session.saveNow();
}

void VQTranslatePagerVC::upsertSavedSession(const VQHistoryListModel &record) {
    LiveSession::upsertSaved(record);
}

// Counts before it shows, so the first tick after a start displays 1.
void VQTranslatePagerVC::tickClock() {
    ++timeStr;
    optionView()->timeLab()->setText(LiveSessionRules::clockText(timeStr));
}

void VQTranslatePagerVC::startLiveShare() {
    // Stays true until sendShareFrame or writeShareFrame reports a frame as written.
    isFristShare = true;
    SubtitleTool &share = SubtitleTool::shared();
    share.connect();
    // The callbacks capture nothing of the page, so they may stay on the shared object after the
    // page is gone.
    share.socketisConnectedRelay = [](bool connected) {
        logPrint(connected ? QStringLiteral("长连接建立") : QStringLiteral("长链接断开"));
    };
    share.translateSubject = [](const QString &text) { logPrint(QStringLiteral("长链接返回信息") + text); };
}

void VQTranslatePagerVC::sendShareFrame(const QString &originalText, const QString &translatedText,
                                        bool isSentence) {
    if (LiveSession::shareFrame(originalText, translatedText, isSentence))
        isFristShare = false;
}

void VQTranslatePagerVC::writeShareFrame(const QString &frame) {
    if (SubtitleTool::shared().write(frame))
        isFristShare = false;
}

// ------------------------------------------------------------------------------------------
// Engines

void VQTranslatePagerVC::connectRunners() {
    m_onDeviceRunner.setHost(this);
    // What all three engines have in common is connected in the loop; the connections after it
    // differ because each engine's results are merged into the rows by a rule of its own.
    for (SessionRunner *runner : std::initializer_list<SessionRunner *>{&m_cloud, &m_highPrecision, &m_onDeviceRunner}) {
        // The clock keeps running when its timer already runs.
        runner->setCaptureOptions({.record = true, .restartClock = false, .fileName = {}});
        connect(runner, &SessionRunner::captureStarted, this, &VQTranslatePagerVC::recordingStarted);
        connect(runner, &SessionRunner::failed, this, &VQTranslatePagerVC::endFailedSession);
        connect(runner, &SessionRunner::dropped, this, &VQTranslatePagerVC::stopOnEngineLoss);
    }
    connect(&m_cloud, &SessionRunner::engineError, this, &VQTranslatePagerVC::endOnEngineError);
    connect(&m_cloud, &SessionRunner::result, this, &VQTranslatePagerVC::applyTranslationResult);
    connect(&m_highPrecision, &SessionRunner::result, this, &VQTranslatePagerVC::applyTextTranslation);
    connect(&m_onDeviceRunner, &SessionRunner::result, this, &VQTranslatePagerVC::applyAppleTranslated);
    connect(&m_onDeviceRunner, &OnDeviceRunner::recognized, this, &VQTranslatePagerVC::applyAppleRecognized);
    connect(&m_onDeviceRunner, &OnDeviceRunner::prepared, this, &VQTranslatePagerVC::finishApplePreflight);
    connect(&m_onDeviceRunner, &OnDeviceRunner::prepareFailed, this, &VQTranslatePagerVC::failApplePreflight);
    connect(&m_onDeviceRunner, &SessionRunner::stopped, this, &VQTranslatePagerVC::finishAppleStop);
}

// A report that arrives after the user has stopped is ignored. An empty message ends the session
// without a toast.
void VQTranslatePagerVC::endFailedSession(const QString &message) {
    if (!isPlaying)
        return;
    if (!message.isEmpty())
        showToast(message);
    isPlaying = false;
    applyPlayingState();
}

// Calls stopSession directly and not applyPlayingState, so isPlaying and the button keep their
// state and the next click on the button counts as a stop.
void VQTranslatePagerVC::stopOnEngineLoss() {
    // Reports the engines send while a stop runs find the app no longer translating.
    if (VQGlobalOptionManager::shared().isTranslate())
        stopSession();
}

void VQTranslatePagerVC::endOnEngineError(const QString &message) {
    // The engine has ended the session: it stops and saves as a stop does, the button keeps
    // its state, and the page says why.
    if (!VQGlobalOptionManager::shared().isTranslate())
        return;
    stopSession();
    if (!message.isEmpty())
        m_session.tell(message);
}

// Derived on each call from the type, the backend flag and the device's availability, so a change
// to one of them takes effect at the next start or stop.
LiveSessionRules::Engine VQTranslatePagerVC::currentEngine() const {
    return LiveSessionRules::engineFor(translationType, highPrecisionBackend, onDeviceAvailable());
}

// The cloud case leaves the switch and shares the final return, which also gives a value outside
// the listed cases a runner.
SessionRunner &VQTranslatePagerVC::runnerFor(LiveSessionRules::Engine engine) {
    switch (engine) {
    case LiveSessionRules::Engine::highPrecision:
        return m_highPrecision;
    case LiveSessionRules::Engine::onDevice:
        return m_onDeviceRunner;
    case LiveSessionRules::Engine::cloud:
        break;
    }
    return m_cloud;
}

// Does not go through reloadLanguageLists, because that would set highPrecisionBackend back to
// false whenever the on-device engine is available. The new identifier makes replies to earlier
// requests outdated.
void VQTranslatePagerVC::loadHighPrecisionLanguages() {
    const auto pair = LiveLanguageRules::highPrecisionPair();
    leftModel = pair.first;
    rightModel = pair.second;
    languageRequestID = QUuid::createUuid();
    requestServerLanguageLists(languageRequestID);
}

// ------------------------------------------------------------------------------------------
// Rows and results

void VQTranslatePagerVC::applyTranslationResult(const QString &sourceText, const QString &translation,
                                                bool isFinal) {
    // The returned row carries the index and text that requestPolish needs to find it again later.
    const VQTranslationHistoryDetailsModel row =
        rows.applyTranslationResult(sourceText, translation, isFinal);
    postRefreshRows();
    sendShareFrame(sourceText, translation, isFinal);
    // Partial results are drawn and shared as well, but only a final one is worth saving or
    // polishing.
    if (!isFinal)
        return;
    saveSessionSoon();
    if (translationType == 0)
        requestPolish(row);
}

void VQTranslatePagerVC::upsertRow(const VQTranslationHistoryDetailsModel &row) {
    rows.upsertRow(row);
    postRefreshRows();
}

void VQTranslatePagerVC::applyTextTranslation(const QString &text, const QString &translated, bool isFinal) {
    rows.applyTextTranslation(text, translated, isFinal);
    postRefreshRows();
    sendShareFrame(text, translated, isFinal);
    // Partial results are replaced soon, so the save waits for the final one; unlike the cloud
    // path, no polishing follows.
    if (isFinal)
        saveSessionSoon();
}

// Needs a source text and the session's target language name; if either is empty, the row keeps
// the engine's translation.
void VQTranslatePagerVC::requestPolish(const VQTranslationHistoryDetailsModel &row) {
    const QString targetName = sessionTarget ? sessionTarget->name : QString();
    if (row.sourceText.isEmpty() || targetName.isEmpty())
        return;
    QPointer<VQTranslatePagerVC> guard(this);
    // Session, index and original text travel with the request, because by the time of the reply
    // another session may be running or the row may have changed. The guarded pointer covers a
    // page that has been closed meanwhile.
    const QUuid session = m_session.id();
    const int index = int(row.index);
    const QString original = row.sourceText;
    FNetworkTool::shared().request(kPolishPath, HttpMethod::POST,
                                   {{QStringLiteral("text"), original}, {QStringLiteral("to"), targetName}},
                                   [guard, session, index, original](const FResult &result) {
                                       if (guard)
                                           guard->handlePolishReply(result, session, index, original);
                                   });
}

// A failed request, a reply that is not a string and an empty string all leave the row as it was.
// Only usable text is posted on to applyPolish.
void VQTranslatePagerVC::handlePolishReply(const FResult &result, const QUuid &sessionID, int index,
                                           const QString &original) {
    if (!result.isSuccess() || result.reply.isUndefined())
        return;
    const QJsonValue polished = result.result();
    if (!polished.isString() || polished.toString().isEmpty())
        return;
    post([this, sessionID, index, original, text = polished.toString()] {
        applyPolish(sessionID, index, original, text);
    });
}

void VQTranslatePagerVC::applyPolish(const QUuid &sessionID, int index, const QString &original,
                                     const QString &polished) {
    // If the reply for row 3 of one session comes after the next has begun, its identifier is no
    // longer current and the new row 3 is left alone. Within the session, rows may still refuse by
    // the index and the original text, and then nothing is redrawn or saved.
    if (!m_session.isCurrent(sessionID) || !rows.applyPolish(index, original, polished))
        return;
    postRefreshRows();
    saveSessionSoon();
}

// ------------------------------------------------------------------------------------------
// Languages

std::optional<LanguageListModel> VQTranslatePagerVC::storedLeftLanguage() const {
    // The key depends on type and backend, so highPrecisionBackend must be settled before a stored
    // language is read.
    return LiveLanguageRules::stored(LiveLanguageRules::sourceKey(translationType, highPrecisionBackend));
}

std::optional<LanguageListModel> VQTranslatePagerVC::storedRightLanguage() const {
    return LiveLanguageRules::stored(LiveLanguageRules::targetKey(translationType, highPrecisionBackend));
}

void VQTranslatePagerVC::restoreTranslationType() {
    translationType = DefaultsKeys::tcTranslationTypeValue();
    // Set from code, so activated is not emitted and toSelct does not run; the list request
    // follows in viewDidLoad.
    optionView()->typeBtn()->setCurrentIndex(translationType);
}

// A preparation belongs to the old type and is dropped first. The type must be set before
// reloadLanguageLists, which chooses lists and backend by it.
void VQTranslatePagerVC::toSelct(int index) {
    if (index < 0 || index >= LiveSessionRules::kTypeCount)
        return;
    cancelApplePreflight();
    translationType = index;
    Defaults::set(DefaultsKeys::tcTranslationType(), index);
    reloadLanguageLists();
}

// The new identifier makes the replies to all earlier requests outdated, so lists for a type the
// user has left cannot fill the pop-ups.
void VQTranslatePagerVC::reloadLanguageLists() {
    languageRequestID = QUuid::createUuid();
    // Type 2 prefers the device and uses the high-precision service when the device is not
    // available. For other types the flag keeps its value.
    if (translationType == 2 && onDeviceAvailable()) {
        highPrecisionBackend = false;
        loadAppleLanguageLists(languageRequestID);
        return;
    }
    if (translationType == 2)
        highPrecisionBackend = true;
    requestServerLanguageLists(languageRequestID);
}

// Both requests carry the same identifier, because they belong to one reload; each reply then
// fills its own pop-up, in whichever order they come.
void VQTranslatePagerVC::requestServerLanguageLists(const QUuid &requestID) {
    const int listType = LiveLanguageRules::listType(translationType, switchModel);
    requestLanguageList(1, listType, requestID);
    requestLanguageList(2, listType, requestID);
}

// isOriginal is 1 for the source list and 2 for the target list. A request without an identifier
// has its reply accepted whatever has been asked since.
void VQTranslatePagerVC::requestLanguageList(int isOriginal, int listType,
                                             const std::optional<QUuid> &requestID) {
    QPointer<VQTranslatePagerVC> guard(this);
    FNetworkTool::shared().request(
        kLanguageListPath, HttpMethod::GET,
        {{QStringLiteral("type"), listType}, {QStringLiteral("isOriginal"), isOriginal}},
        [guard, isOriginal, requestID](const FResult &result) {
            if (guard)
                guard->applyLanguageListReply(result, isOriginal, requestID);
        });
}

void VQTranslatePagerVC::applyLanguageListReply(const FResult &result, int isOriginal,
                                                const std::optional<QUuid> &requestID) {
    // Compares with the page's identifier at the moment of the call, not with a copy, so it can be
    // asked again in the delayed and posted steps, when a newer request may have been made.
    auto current = [this, requestID] { return !requestID || *requestID == languageRequestID; };
    if (!current())
        return;
    // Placed before the success test so that a failed reply also removes the overlay. An outdated
    // reply leaves it to the newer request.
    mainQueue().after(700, this, [this, current] {
        if (current() && m_tipView)
            m_tipView->hide();
    });
    if (!result.isSuccess())
        return;
    // toArray() gives an empty array for a value that is not one, so such a reply leads to an
    // empty list and an empty pop-up.
    QList<LanguageListModel> list;
    for (const QJsonValue &item : result.result().toArray())
        list.append(LanguageListModel::fromReply(item));
    post([this, current, isOriginal, list] {
        if (!current())
            return;
        if (isOriginal == 1) {
            leftLanguages = list;
            fillLanguagePopup(sourcePopup(), list, [this] { selectSourceLanguage(); });
        } else {
            rightLanguages = list;
            fillLanguagePopup(targetPopup(), list, [this] { selectTargetLanguage(); });
        }
    });
}

// Replaces the entries in a posted step and runs selectionRule last, when the index it chooses
// exists in the pop-up. Callers assign the matching language list beforehand, because the rule
// reads that list and not the pop-up.
void VQTranslatePagerVC::fillLanguagePopup(QComboBox *popup, const QList<LanguageListModel> &list,
                                           std::function<void()> selectionRule) {
    QPointer<QComboBox> target(popup);
    post([target, list, selectionRule] {
        if (!target)
            return;
        target->clear();
        for (const LanguageListModel &l : list)
            target->addItem(l.name);
        // Adding to an empty QComboBox selects the first entry, so that one remains selected when
        // the rule finds no index.
        selectionRule();
    });
}

// Selects in the pop-up and sets leftModel but does not store anything; a fallback language thus
// does not replace the user's stored choice. Without an index both stay as they are.
void VQTranslatePagerVC::selectSourceLanguage() {
    const auto index = LiveLanguageRules::selectionIndex(
        storedLeftLanguage(), LiveLanguageRules::fallbackSourceName(translationType), leftLanguages,
        translationType == 2 && !highPrecisionBackend, true);
    if (!index)
        return;
    sourcePopup()->setCurrentIndex(*index);
    leftModel = leftLanguages.at(*index);
}

void VQTranslatePagerVC::selectTargetLanguage() {
    const auto index = LiveLanguageRules::selectionIndex(
        storedRightLanguage(), LiveLanguageRules::fallbackTargetName(translationType), rightLanguages,
        translationType == 2 && !highPrecisionBackend, false);
    if (!index)
        return;
    targetPopup()->setCurrentIndex(*index);
    rightModel = rightLanguages.at(*index);
}

// Collects the lists first and applies them in a posted step, so the identifier is compared again
// there and an outdated result changes nothing.
void VQTranslatePagerVC::loadAppleLanguageLists(const QUuid &requestID) {
    if (!onDeviceAvailable())
        return;
    const QList<LanguageListModel> sources =
        LiveLanguageRules::fromApple(AppleLiveTranslationService::supportedLanguages(m_onDeviceRunner.engines()));
    // With no languages on the device the page turns to the high-precision service and asks the
    // server under a new identifier. An outdated request must not do this, since it would change
    // the backend of a newer one.
    if (sources.isEmpty()) {
        if (requestID == languageRequestID) {
            highPrecisionBackend = true;
            languageRequestID = QUuid::createUuid();
            requestServerLanguageLists(languageRequestID);
        }
        return;
    }
    // The list is not empty here, and the dereference relies on appleDefaultSourceIndex giving an
    // index for such a list.
    const LanguageListModel source = sources.at(
        *LiveLanguageRules::appleDefaultSourceIndex(sources, LiveLanguageRules::stored("leftTcAppleModel")));
    // The possible targets depend on the source language, so the source has to be settled first.
    const QList<LanguageListModel> targets = LiveLanguageRules::fromApple(
        AppleLiveTranslationService::supportedTargetLanguages(source.originalKey, m_onDeviceRunner.engines()));
    const auto targetIndex =
        LiveLanguageRules::appleDefaultTargetIndex(targets, LiveLanguageRules::stored("rightTcAppleModel"));
    const std::optional<LanguageListModel> target =
        targetIndex ? std::optional<LanguageListModel>(targets.at(*targetIndex)) : std::nullopt;
    post([this, requestID, sources, targets, source, target] {
        if (requestID != languageRequestID)
            return;
        // The fills queue their own steps, so the source and target below are stored before the
        // selection rules read the stored languages.
        leftLanguages = sources;
        fillLanguagePopup(sourcePopup(), sources, [this] { selectSourceLanguage(); });
        rightLanguages = targets;
        fillLanguagePopup(targetPopup(), targets, [this] { selectTargetLanguage(); });
        leftModel = source;
        LiveLanguageRules::store(QStringLiteral("leftTcAppleModel"), source);
        // Without a usable target, rightModel and the stored target keep their values.
        if (target) {
            rightModel = target;
            LiveLanguageRules::store(QStringLiteral("rightTcAppleModel"), *target);
        }
        tipView()->progressLab()->stopAnimation();
        tipView()->hide();
    });
}

// Fetches the targets for a newly chosen source. The new identifier also drops lists still on
// their way, which would belong to the earlier source.
void VQTranslatePagerVC::reloadAppleTargets(const LanguageListModel &source) {
    if (!onDeviceAvailable())
        return;
    languageRequestID = QUuid::createUuid();
    const QUuid requestID = languageRequestID;
    // Disabled until the new list is in place, so that no target of the old source can be picked
    // in between.
    targetPopup()->setEnabled(false);
    const QList<LanguageListModel> targets = LiveLanguageRules::fromApple(
        AppleLiveTranslationService::supportedTargetLanguages(source.originalKey, m_onDeviceRunner.engines()));
    post([this, requestID, targets] {
        if (requestID != languageRequestID)
            return;
        rightLanguages = targets;
        fillLanguagePopup(targetPopup(), targets, [this] { selectTargetLanguage(); });
        // A session may have started since the request, and the pop-up must then remain disabled.
        targetPopup()->setEnabled(!isPlaying);
    });
}

// The index refers to leftLanguages, which can differ in length from the pop-up while a new list
// is being filled in; an index outside it is ignored.
void VQTranslatePagerVC::toSelctLeft(int index) {
    if (index < 0 || index >= leftLanguages.size())
        return;
    // What was prepared for the former language pair is of no use for the new one.
    if (!isPlaying)
        cancelApplePreflight();
    const LanguageListModel entry = leftLanguages.at(index);
    LiveLanguageRules::store(LiveLanguageRules::sourceKey(translationType, highPrecisionBackend), entry);
    leftModel = entry;
    if (translationType == 2 && !highPrecisionBackend)
        reloadAppleTargets(entry);
}

void VQTranslatePagerVC::toSelctRight(int index) {
    if (index < 0 || index >= rightLanguages.size())
        return;
    if (!isPlaying)
        cancelApplePreflight();
    const LanguageListModel entry = rightLanguages.at(index);
    LiveLanguageRules::store(LiveLanguageRules::targetKey(translationType, highPrecisionBackend), entry);
    rightModel = entry;
}

// Swaps only when both languages can be found in the opposite list. With Chinese to English,
// Chinese must be among the targets and English among the sources; otherwise swapIndexes gives
// nothing and both pop-ups stay unchanged.
void VQTranslatePagerVC::swapLanguages() {
    const auto source = chosen(leftLanguages, sourcePopup(), storedLeftLanguage());
    const auto target = chosen(rightLanguages, targetPopup(), storedRightLanguage());
    if (!source || !target)
        return;
    const auto indexes = LiveLanguageRules::swapIndexes(leftLanguages, rightLanguages, *source, *target);
    if (!indexes)
        return;
    sourcePopup()->setCurrentIndex(indexes->first);
    targetPopup()->setCurrentIndex(indexes->second);
    // setCurrentIndex does not emit activated, so the handlers that store the choice are called
    // here. With the on-device engine the first call queues a new target list, but rightLanguages
    // is replaced only in that later step; the second index still fits, and the swapped target is
    // stored before the new list is selected from.
    toSelctLeft(indexes->first);
    toSelctRight(indexes->second);
}

void VQTranslatePagerVC::cancelApplePreflight() {
    m_onDeviceRunner.cancelPreparation();
}

// ------------------------------------------------------------------------------------------
// On-device engine

void VQTranslatePagerVC::beginApplePreflight() {
    // The device may have become unavailable since the click was examined; an ordinary start then
    // lets currentEngine choose another engine.
    if (!onDeviceAvailable()) {
        isPlaying = true;
        applyPlayingState();
        return;
    }
    // A second click during the preparation is ignored and does not start another one.
    if (m_onDeviceRunner.isPreparing())
        return;
    m_onDeviceRunner.releasePending();
    const auto source = chosen(leftLanguages, sourcePopup(), storedLeftLanguage());
    const auto target = chosen(rightLanguages, targetPopup(), storedRightLanguage());
    // The device needs a key for both languages. If one is missing, the session starts at once
    // with the high-precision service and its fixed pair.
    if (!source || !target || source->originalKey.isEmpty() || target->originalKey.isEmpty()) {
        highPrecisionBackend = true;
        isPlaying = true;
        applyPlayingState();
        return;
    }
    // Returns with isPlaying still false; the start goes on in finishApplePreflight or ends in
    // failApplePreflight.
    m_onDeviceRunner.prepareAhead(source->originalKey, target->originalKey);
}

void VQTranslatePagerVC::finishApplePreflight() {
    // The preparation can finish after a session has begun in another way or the type has changed;
    // its result is then discarded.
    if (isPlaying || translationType != 2) {
        cancelApplePreflight();
        return;
    }
    // The start keeps the preparation's session identifier and reuses its service.
    highPrecisionBackend = false;
    isPlaying = true;
    applyPlayingState();
}

// isPlaying was not yet set, so no state has to be undone. With the backend flag false, the next
// start click tries the device again.
void VQTranslatePagerVC::failApplePreflight(const QString &description) {
    highPrecisionBackend = false;
    showToast(description);
}

// Recognised text arrives before its translation, so the row is only drawn here; sharing and
// saving wait for applyAppleTranslated.
void VQTranslatePagerVC::applyAppleRecognized(const QString &source) {
    rows.applyRecognized(source);
    postRefreshRows();
}

void VQTranslatePagerVC::applyAppleTranslated(const QString &source, const QString &target, bool isFinal) {
    rows.applyTranslated(source, target, isFinal);
    postRefreshRows();
    sendShareFrame(source, target, isFinal);
    if (isFinal)
        saveSessionSoon();
}
