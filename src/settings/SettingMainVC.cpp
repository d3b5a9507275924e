/*
 * Lays out a title bar, a sidebar and one of four pages, and switches pages when the sidebar
 * reports a click. A click, or an outside caller, sets selectIndex and then runs
 * showSelectedPage(), which updates the sidebar, hides the pages and hands the chosen one to
 * placePage(). m_shown remembers the visible page so that resizeEvent() can keep its geometry in
 * step.
 */
#include "settings/SettingMainVC.h"

#include <QLabel>
#include <QPointer>

#include "core/AppTheme.h"
#include "historyui/SubtitleExportVC.h"
#include "settings/SettingMainLeftView.h"
#include "settings/SubtitleSettingVC.h"
#include "settings/TranslateSettingVC.h"
#include "settings/VoiceSettingVC.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

// m_titleLab is created inside m_bgView, so m_bgView must stay declared before it: members are
// initialised in declaration order.
SettingMainVC::SettingMainVC(QWidget *parent)
    : QWidget(parent)
    , m_bgView(new QWidget(this))
    , m_titleLab(ViewStyle::makeLabel(m_bgView, QStringLiteral("设置"), 20, rgbColor(51, 51, 51),
                                      Qt::AlignLeft | Qt::AlignVCenter, false))
    , m_leftView(new SettingMainLeftView(this)) {
    // placePage() below reads width() and height(), so the size has to be set first; the first
    // page then gets 700 by 560.
    resize(900, 600);
    ViewLayer::of(m_bgView)->setBackgroundColor(rgbColor(240, 248, 246));
    m_titleLab->setFont(ViewStyle::font(20, QFont::Black));
    QPointer<SettingMainVC> self = this;
    m_leftView->didSelectItem = [self](int index) {
        if (!self)
            return;
        self->selectIndex = index;
        self->showSelectedPage();
    };
    // The first page is there from the start.
    placePage(voiceVC());
}

// The page is parented to this widget, which deletes it with itself; the other three page getters
// work alike.
VoiceSettingVC *SettingMainVC::voiceVC() {
    if (!m_voiceVC)
        m_voiceVC = new VoiceSettingVC(this);
    return m_voiceVC;
}

SubtitleSettingVC *SettingMainVC::subtitleVC() {
    if (!m_subtitleVC)
        m_subtitleVC = new SubtitleSettingVC(this);
    return m_subtitleVC;
}

SubtitleExportVC *SettingMainVC::subtitleExportVC() {
    if (!m_subtitleExportVC)
        m_subtitleExportVC = new SubtitleExportVC(this);
    return m_subtitleExportVC;
}

TranslateSettingVC *SettingMainVC::translateSettingVC() {
    if (!m_translateSettingVC)
        m_translateSettingVC = new TranslateSettingVC(this);
    return m_translateSettingVC;
}

QWidget *SettingMainVC::pageAt(int index) {
    switch (index) {
    case 0:
        return voiceVC();
    case 1:
        return subtitleVC();
    case 2:
        return subtitleExportVC();
    case 3:
        return translateSettingVC();
    default:
        return nullptr;
    }
}

QWidget *SettingMainVC::currentPage() const {
    return m_shown;
}

void SettingMainVC::showSelectedPage() {
    m_leftView->selectIndex = selectIndex;
    m_leftView->updateSelection();
    // pageAt() builds a page that is still missing, so after the first pass all four exist.
    for (int i = 0; i < 4; ++i)
        pageAt(i)->hide();
    // For an index outside 0 to 3 this stays null, and resizeEvent() then places no page.
    m_shown = nullptr;
    if (QWidget *page = pageAt(selectIndex))
        placePage(page);
}

void SettingMainVC::placePage(QWidget *page) {
    m_shown = page;
    page->setGeometry(kSidebarWidth, kTitleHeight, width() - kSidebarWidth, height() - kTitleHeight);
    page->show();
    page->raise();
}

void SettingMainVC::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_bgView->setGeometry(0, 0, width(), kTitleHeight);
    const QSize title = m_titleLab->sizeHint();
    m_titleLab->setGeometry(40, (kTitleHeight - title.height()) / 2, title.width(), title.height());
    m_leftView->setGeometry(0, kTitleHeight, kSidebarWidth, height() - kTitleHeight);
    if (m_shown)
        m_shown->setGeometry(kSidebarWidth, kTitleHeight, width() - kSidebarWidth, height() - kTitleHeight);
}
