/*
 * Builds the screen-translation page and keeps four things in step for each side of the language
 * pair: the list, the pop-up row, the current model and the choice stored in Defaults. A mode
 * change refills both lists, and each reload selects the stored language and writes the result
 * back through the store methods, which also hand it to ScreenTool. A pick by the user and a swap
 * end in those same store methods. The storage keys depend on the segment's current index, so the
 * segment must already show a mode before anything is read or stored for it.
 */
#include "screen/ScreenTranslateVC.h"

#include <QComboBox>
#include <QLabel>

#include "core/Defaults.h"
#include "platform/log/LogPrint.h"
#include "uikit/PageHooks.h"
#include "platform/hotkey/GlobalHotKey.h"
#include "platform/notify/NotificationCenter.h"
#include "screen/CustomSegmentedView.h"
#include "screen/HotKeyChoice.h"
#include "screen/ScreenLanguageLists.h"
#include "screen/ScreenTool.h"
#include "screen/ScreenTranslateSettingView.h"
#include "screen/ScreenTranslateUsrView.h"
#include "screen/SnipManager.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"
#include "uikit/MouseTracker.h"

namespace {
// Index of the second segment, "精准模式"; index 0 is "标准模式". The segment index itself serves as the
// mode number handed to ScreenLanguageLists and ScreenTool, so reordering the segments would
// change the meaning of both.
constexpr int kServerMode = 1;

// The style is bound to the object name, so the white background and round corners stay on the box
// and do not cascade to the widgets placed inside it.
QWidget *whiteBox(QWidget *parent) {
    auto *v = new QWidget(parent);
    v->setAttribute(Qt::WA_StyledBackground);
    v->setObjectName(QStringLiteral("box"));
    v->setStyleSheet(QStringLiteral("#box { background: white; border-radius: 20px; }"));
    return v;
}

QComboBox *languagePopUp(QWidget *parent) {
    auto *b = new QComboBox(parent);
    QFont f = b->font();
    f.setPixelSize(14);
    b->setFont(f);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QComboBox { border: none; background: transparent; color: black;"
                                    " padding-left: 18px; }"));
    return b;
}

QLabel *label(int pixelSize, const QString &colour, QWidget *parent) {
    auto *l = new QLabel(parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return l;
}
} // namespace

ScreenTranslateVC::ScreenTranslateVC(QWidget *parent)
    : LayoutView(parent)
    , m_startBtn(new CustomButton(this))
    , m_segmentView(new CustomSegmentedView({QStringLiteral("标准模式"), QStringLiteral("精准模式")}, this))
    , m_bgView(whiteBox(this))
    , m_lookImg(new ImageView(QStringLiteral("translate_look"), this))
    , m_settingImg(new ImageView(QStringLiteral("translate_setting"), this))
    , m_bg1View(whiteBox(m_bgView))
    , m_bg2View(whiteBox(m_bgView))
    , m_sourceBtn(languagePopUp(m_bg1View))
    , m_changeImg(new ImageView(QStringLiteral("translate_change"), m_bgView))
    , m_targetBtn(languagePopUp(m_bg2View))
    , m_tipLab(label(20, QStringLiteral("white"), this))
    , m_tip1Lab(label(12, QStringLiteral("red"), this))
    , m_tipHoverLab(label(14, QStringLiteral("rgb(15,227,189)"), this))
    , m_hotKeyNoteLab(label(13, QStringLiteral("rgb(255,214,102)"), this)) {
    resize(800, 350);
    m_startBtn->setAttribute(Qt::WA_StyledBackground);
    m_startBtn->setStyleSheet(QStringLiteral("background: white; border-radius: 20px;"));
    m_startBtn->titleLab()->setText(QStringLiteral("设置选区"));
    QFont f = m_startBtn->titleLab()->font();
    f.setPixelSize(14);
    m_startBtn->titleLab()->setFont(f);
    m_startBtn->titleLab()->setAlignment(Qt::AlignCenter);
    m_startBtn->iconImg()->hide();
    m_startBtn->tagIndex = 5;

    m_tipLab->setAlignment(Qt::AlignCenter);
    m_tipLab->setText(HotKeyChoice::tipText());
    m_tip1Lab->setText(QStringLiteral("温馨提示:截图大小限制在5M以内，截图区域大小最大为4000*4000"));
    m_tip1Lab->hide();
    m_tipHoverLab->setAlignment(Qt::AlignCenter);
    m_tipHoverLab->hide();
    m_hotKeyNoteLab->setText(QStringLiteral("当前桌面不支持全局快捷键（如 Wayland），以上快捷键不可用；"
                                            "请点击“设置选区”选取区域并翻译"));
    m_hotKeyNoteLab->setWordWrap(true);
    refreshHotKeyNote();
    // The desktop portal answers a moment after start; the note follows its answer.
    GlobalHotKey::onSupportChanged(this, [this] { refreshHotKeyNote(); });
    // The hook may be unset or return null, and the page then goes without this view;
    // layoutSubviews checks for that. Setting the parent makes the page its owner.
    if (const auto &make = PageHooks::shared().makeCurrentChannelView) {
        m_currentChannelView = make();
        if (m_currentChannelView)
            m_currentChannelView->setParent(this);
    }

    // The callbacks below hold a QPointer, which turns null when the page is destroyed, so a call
    // that arrives later does nothing. The helper wraps a member function in that check.
    QPointer<ScreenTranslateVC> self(this);
    const auto guarded = [self](void (ScreenTranslateVC::*fn)()) {
        return [self, fn] {
            if (self)
                (self.data()->*fn)();
        };
    };
    ClickRecognizer::attach(m_startBtn, this, guarded(&ScreenTranslateVC::didTap));
    ClickRecognizer::attach(m_changeImg, this, guarded(&ScreenTranslateVC::swapLanguages));
    ClickRecognizer::attach(m_lookImg, this, guarded(&ScreenTranslateVC::openTutorial));
    ClickRecognizer::attach(m_settingImg, this, guarded(&ScreenTranslateVC::openHotKeySetting));
    onHover(m_lookImg, {}, [self](bool entered) {
        if (self)
            self->showHoverTip(entered, self->m_lookImg, QStringLiteral("操作说明"));
    });
    onHover(m_settingImg, {}, [self](bool entered) {
        if (self)
            self->showHoverTip(entered, self->m_settingImg, QStringLiteral("快捷键设置"));
    });
    // QComboBox emits activated only for a choice made by the user. Refilling a pop-up or calling
    // setCurrentIndex from code therefore does not come back here and store a half-updated pair.
    connect(m_sourceBtn, &QComboBox::activated, this, [this] { selectSourceLanguage(); });
    connect(m_targetBtn, &QComboBox::activated, this, [this] { selectTargetLanguage(); });

    // The page starts in server mode; the callback is set after, so that start is not reported.
    m_segmentView->setSelectedIndex(kServerMode);
    m_segmentView->onValueChanged = [self](int index) {
        if (self)
            self->modeChanged(index);
    };
    // The starting mode was not reported, so modeChanged has not run and the lists are filled
    // here. Each list must be assigned before its reload, which looks up rows in it. The second
    // argument picks the side: 1 for source, 2 for target.
    leftLanguages = ScreenLanguageLists::list(mode(), 1);
    reloadSourcePopUp();
    rightLanguages = ScreenLanguageLists::list(mode(), 2);
    reloadTargetPopUp();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("changScreenTranslateSetting"),
                                                    [self](const Notification &) {
                                                        if (self)
                                                            self->refreshHotKeyTip();
                                                    });
}

// The close is reported here as well as in hideEvent, because once the base destructor runs, this
// class's hideEvent can no longer be reached. An overlay still on the page is a child and is left
// to Qt.
ScreenTranslateVC::~ScreenTranslateVC() {
    ScreenTool::shared().featureClosed(this);
    // The overlays are kept while closed, and then belong to no view.
    if (m_useView && !m_useView->parent())
        delete m_useView;
    if (m_settingView && !m_settingView->parent())
        delete m_settingView;
}

int ScreenTranslateVC::mode() const {
    return m_segmentView->selectedIndex();
}

// Each mode has its own pair of keys, so choosing a language in one mode leaves the other mode's
// choice as it was.
QString ScreenTranslateVC::sourceKey() const {
    return mode() == kServerMode ? QStringLiteral("leftVipModel") : QStringLiteral("leftModel");
}

QString ScreenTranslateVC::targetKey() const {
    return mode() == kServerMode ? QStringLiteral("rightVipModel") : QStringLiteral("rightModel");
}

// QRect::right() and bottom() give the last pixel inside, hence the + 1 before each gap. The start
// button covers x 40 to 127, so the segment begins at 127 + 1 + 80 = 208, and the box under it at
// y 54 + 1 + 10 = 65.
void ScreenTranslateVC::layoutSubviews() {
    m_startBtn->setGeometry(40, 15, 88, 40);
    m_segmentView->setGeometry(m_startBtn->geometry().right() + 1 + 80, 15, 291, 40);
    m_bgView->setGeometry(m_segmentView->x(), m_segmentView->geometry().bottom() + 1 + 10, 291, 40);
    m_lookImg->setGeometry(m_bgView->geometry().right() + 1 + 120, 20, 30, 30);
    m_settingImg->setGeometry(m_lookImg->geometry().right() + 1 + 10, 20, 30, 30);
    // The two 130-wide halves sit at the ends of the 291-wide box and leave a gap of 31 for the
    // 26-wide arrow, which lands at 130 + 5 / 2 = 132 in whole numbers.
    m_bg1View->setGeometry(0, 0, 130, 40);
    m_bg2View->setGeometry(291 - 130, 0, 130, 40);
    m_sourceBtn->setGeometry(0, 0, 130, 40);
    // The swap arrow in the middle of the gap between the two pop-ups.
    m_changeImg->setGeometry(130 + (291 - 2 * 130 - 26) / 2, 11, 26, 18);
    m_targetBtn->setGeometry(0, 0, 130, 40);
    // The size has to follow the text before the label can be centred. Its middle lies 10 below
    // the page's middle, at y 185 for a height of 350.
    m_tipLab->adjustSize();
    m_tipLab->move((width() - m_tipLab->width()) / 2, height() / 2 + 10 - m_tipLab->height() / 2);
    m_tip1Lab->adjustSize();
    m_tip1Lab->move(m_tipLab->x(), m_tipLab->geometry().bottom() + 1 + 20);
    // The note stops 10 short of the channel view: on an 800-wide page it runs from 40 to 575 and
    // the channel view starts at 585.
    m_hotKeyNoteLab->setGeometry(40, height() - 10 - 34, width() - 40 - 15 - 200 - 10, 34);
    if (m_currentChannelView)
        m_currentChannelView->setGeometry(width() - 15 - 200, height() - 10 - 30, 200, 30);
    // The last hovered icon stays remembered after the pointer leaves, so this also places a
    // hidden label. Icon and label are both children of the page and share its coordinates.
    if (m_hoverIcon) {
        m_tipHoverLab->adjustSize();
        const QRect icon = m_hoverIcon->geometry();
        m_tipHoverLab->move(icon.center().x() - m_tipHoverLab->width() / 2,
                            icon.top() - 2 - m_tipHoverLab->height());
    }
    // An overlay that is closed has no parent and is skipped; coverPage gives it the page's
    // current size when it opens again.
    for (QWidget *overlay : {static_cast<QWidget *>(m_useView), static_cast<QWidget *>(m_settingView)}) {
        if (overlay && overlay->parentWidget() == this)
            overlay->setGeometry(rect());
    }
}

// The hot key may have been changed while the page was hidden, so the hint is read afresh on each
// show.
void ScreenTranslateVC::showEvent(QShowEvent *event) {
    LayoutView::showEvent(event);
    refreshHotKeyTip();
    ScreenTool::shared().featureOpened(this);
}

void ScreenTranslateVC::hideEvent(QHideEvent *event) {
    LayoutView::hideEvent(event);
    ScreenTool::shared().featureClosed(this);
}

void ScreenTranslateVC::refreshHotKeyNote() {
    m_hotKeyNoteLab->setVisible(!GlobalHotKey::isSupported());
}

// The hint is centred by its own width, so a new text needs a new layout at once.
void ScreenTranslateVC::refreshHotKeyTip() {
    m_tipLab->setText(HotKeyChoice::tipText());
    layoutSubviews();
}

// The row is found in three steps: the stored name, then the fallback name, then row 0. With
// nothing stored in server mode, the source lands on "自动检测" if the list has it. An empty list
// leaves the pop-up at -1, which is returned, and the callers' range check then skips the update.
int ScreenTranslateVC::fillPopUp(QComboBox *popUp, const QList<LanguageListModel> &languages,
                                 const QString &key, const QString &fallback) {
    popUp->clear();
    for (const LanguageListModel &l : languages)
        popUp->addItem(l.name);
    const auto stored = Defaults::get(LanguageListModel::key(key));
    // A stored name the list no longer offers falls back to the mode's default.
    const int index = ScreenLanguageLists::indexOfName(languages, stored ? stored->name : fallback)
                          .value_or(ScreenLanguageLists::indexOfName(languages, fallback).value_or(0));
    popUp->setCurrentIndex(index);
    return popUp->currentIndex();
}

// The selected language is written back even when it came from the fallback, so a stored name that
// the list no longer has is replaced. With no valid row, both the model and the stored value stay
// as they were.
void ScreenTranslateVC::reloadSourcePopUp() {
    const QString fallback = mode() == kServerMode ? QStringLiteral("自动检测") : QStringLiteral("英文");
    const int index = fillPopUp(m_sourceBtn, leftLanguages, sourceKey(), fallback);
    if (index >= 0 && index < leftLanguages.size()) {
        leftModel = leftLanguages.at(index);
        storeSourceLanguage();
    }
}

void ScreenTranslateVC::reloadTargetPopUp() {
    const int index = fillPopUp(m_targetBtn, rightLanguages, targetKey(), QStringLiteral("中文"));
    if (index >= 0 && index < rightLanguages.size()) {
        rightModel = rightLanguages.at(index);
        storeTargetLanguage();
    }
}

// Every change of the source passes through here. The recognizer is prepared after the new
// language is set, as the call itself takes no language; the target side has no such step.
void ScreenTranslateVC::storeSourceLanguage() {
    if (!leftModel)
        return;
    ScreenTool::shared().setLeftModel(*leftModel);
    ScreenTool::shared().prepareRecognizer();
    Defaults::set(LanguageListModel::key(sourceKey()), *leftModel);
}

void ScreenTranslateVC::storeTargetLanguage() {
    if (!rightModel)
        return;
    ScreenTool::shared().setRightModel(*rightModel);
    Defaults::set(LanguageListModel::key(targetKey()), *rightModel);
}

// The lists come from index, but the keys and the source fallback come from mode(), so the segment
// must already stand at index when this is called. Otherwise one mode's languages would be stored
// under the other mode's keys.
void ScreenTranslateVC::modeChanged(int index) {
    m_tip1Lab->setVisible(index != kServerMode);
    ScreenTool::shared().modeType = index;
    leftLanguages = ScreenLanguageLists::list(index, 1);
    reloadSourcePopUp();
    rightLanguages = ScreenLanguageLists::list(index, 2);
    reloadTargetPopUp();
}

// Pop-up rows match list positions, because fillPopUp adds one row per language in order. The
// check also covers -1, the index of an empty pop-up.
void ScreenTranslateVC::selectSourceLanguage() {
    const int i = m_sourceBtn->currentIndex();
    logPrint(QStringLiteral("源语言：%1").arg(i));
    if (i < 0 || i >= leftLanguages.size())
        return;
    leftModel = leftLanguages.at(i);
    storeSourceLanguage();
}

void ScreenTranslateVC::selectTargetLanguage() {
    const int i = m_targetBtn->currentIndex();
    if (i < 0 || i >= rightLanguages.size())
        return;
    rightModel = rightLanguages.at(i);
    storeTargetLanguage();
}

// Works from the stored pair, and changes nothing when ScreenLanguageLists finds no swap.
void ScreenTranslateVC::swapLanguages() {
    logPrint(QStringLiteral("交换语言"));
    const auto storedSource = Defaults::get(LanguageListModel::key(sourceKey()));
    const auto storedTarget = Defaults::get(LanguageListModel::key(targetKey()));
    if (mode() == kServerMode) {
        const auto pair = ScreenLanguageLists::swapServer(storedSource, storedTarget);
        if (!pair)
            return;
        // The swapped pair must be stored before the reloads, since those select whatever is
        // stored; in the other order they would bring back the old pair.
        leftModel = pair->source;
        storeSourceLanguage();
        rightModel = pair->target;
        storeTargetLanguage();
        leftLanguages = ScreenLanguageLists::list(mode(), 1);
        rightLanguages = ScreenLanguageLists::list(mode(), 2);
        reloadSourcePopUp();
        reloadTargetPopUp();
        return;
    }
    const auto pair =
        ScreenLanguageLists::swapByName(storedSource, storedTarget, leftLanguages, rightLanguages);
    if (!pair)
        return;
    leftModel = pair->source;
    storeSourceLanguage();
    rightModel = pair->target;
    storeTargetLanguage();
    // Here the lists stay the same, so moving the selected rows is enough. Both names must be
    // present in their lists; swapByName was given these same two lists.
    m_sourceBtn->setCurrentIndex(*ScreenLanguageLists::indexOfName(leftLanguages, pair->source.name));
    m_targetBtn->setCurrentIndex(*ScreenLanguageLists::indexOfName(rightLanguages, pair->target.name));
}

// Leaving an icon only hides the label. On entering, the icon and text are set before the layout,
// which needs both to size the label and centre it above the icon.
void ScreenTranslateVC::showHoverTip(bool entered, QWidget *icon, const QString &text) {
    m_tipHoverLab->setVisible(entered);
    if (!entered)
        return;
    m_hoverIcon = icon;
    m_tipHoverLab->setText(text);
    m_tipHoverLab->raise();
    layoutSubviews();
}

// Created on first use without a parent and then reused for later openings; coverPage puts it on
// the page.
ScreenTranslateUsrView *ScreenTranslateVC::useView() {
    if (!m_useView)
        m_useView = new ScreenTranslateUsrView;
    return m_useView;
}

ScreenTranslateSettingView *ScreenTranslateVC::settingView() {
    if (!m_settingView)
        m_settingView = new ScreenTranslateSettingView;
    return m_settingView;
}

// Moving a widget to a new parent hides it, so show() has to come after setParent. Raising it puts
// it above the page's other children.
void ScreenTranslateVC::coverPage(QWidget *overlay) {
    overlay->setParent(this);
    overlay->setGeometry(rect());
    overlay->show();
    overlay->raise();
}

void ScreenTranslateVC::openTutorial() {
    coverPage(useView());
}

// The same view is reused, so its choices are reloaded at each opening.
void ScreenTranslateVC::openHotKeySetting() {
    coverPage(settingView());
    settingView()->reloadHotKeyChoices();
}

// Has no effect while a picking already runs or when no user profile is stored, as
// SnipManager::start returns early then.
void ScreenTranslateVC::didTap() {
    logPrint(QStringLiteral("设置选区"));
    SnipManager::shared().start();
}
