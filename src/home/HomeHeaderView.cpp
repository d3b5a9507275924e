/*
 * Creates the header's widgets on one background view and places them by hand. The left group runs
 * rightwards from the logo. The right group is chained leftwards from the clean button, each item
 * placed from the x of the one before, so layoutSubviews must keep that order. The stored AI flag
 * gives the switch its first state, and updateCleanButton reads it again to show or hide the
 * button.
 */
#include "home/HomeHeaderView.h"

#include "core/AppTheme.h"
#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {

// A switch drawn as a rounded track with a knob; green while on.
const char *kSwitchStyle = R"(
QCheckBox { spacing: 0px; }
QCheckBox::indicator { width: 36px; height: 20px; border-radius: 10px; }
QCheckBox::indicator:unchecked { background: #D9D9D9; image: url(:/images/switch_off.svg); }
QCheckBox::indicator:checked { background: #0FE3BD; image: url(:/images/switch_on.svg); }
)";

} // namespace

HomeHeaderView::HomeHeaderView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_bgView(new QWidget(this))
    , m_logoImg(new ImageView(QStringLiteral("logo"), m_bgView))
    , m_subTitleLab(ViewStyle::makeLabel(m_bgView, QStringLiteral("你的随身翻译伴侣"), 10, color999999(),
                                         Qt::AlignLeft | Qt::AlignVCenter, false))
    , m_titleLab(ViewStyle::makeLabel(m_bgView, QStringLiteral("Velqo"), 17, Qt::black,
                                      Qt::AlignLeft | Qt::AlignVCenter, false))
    , m_aiSwitch(new QCheckBox(m_bgView))
    , m_aiTitleLab(ViewStyle::makeLabel(m_bgView, QStringLiteral("Ask Velqo"), 10, color999999(),
                                        Qt::AlignRight | Qt::AlignVCenter, false))
    , m_cleanButton(new QPushButton(QStringLiteral("清空"), m_bgView))
    , m_headerImg(new ImageView(QStringLiteral("userDufel"), m_bgView)) {
    ViewLayer::of(m_bgView)->setBackgroundColor(QColor(0xF0, 0xF8, 0xF6));
    // This does not touch the clean button, whose visibility follows the flag only when
    // updateCleanButton is called.
    m_aiSwitch->setChecked(Defaults::value(DefaultsKeys::aiChatFlag()));
    m_aiSwitch->setStyleSheet(QString::fromLatin1(kSwitchStyle));
    m_aiSwitch->setCursor(Qt::PointingHandCursor);
    m_cleanButton->setFlat(true);
    m_cleanButton->setCursor(Qt::PointingHandCursor);
    ViewLayer *avatar = ViewLayer::of(m_headerImg);
    // Half of the 40-pixel side given in layoutSubviews, so the avatar is round.
    avatar->setCornerRadius(20);
    m_headerImg->hide(); // shown once the profile has an avatar
    layoutNow();
}

// The flag comes from the stored defaults, not from the switch, so a new value must be stored
// before this is called.
void HomeHeaderView::updateCleanButton() {
    m_cleanButton->setVisible(Defaults::value(DefaultsKeys::aiChatFlag()));
}

void HomeHeaderView::layoutSubviews() {
    m_bgView->setGeometry(rect());
    const int midY = height() / 2;
    // 35 / 2 is 17 in integer arithmetic: in a 60-high header midY is 30 and the logo's top is at
    // 13.
    m_logoImg->setGeometry(20, midY - 35 / 2, 35, 35);
    const int textX = m_logoImg->geometry().right() + 1 + 10;
    const QSize title = m_titleLab->sizeHint();
    // The title is centred 8 above the middle line and the slogan 12 below it, both at their
    // natural size.
    m_titleLab->setGeometry(textX, midY - 8 - title.height() / 2, title.width(), title.height());
    const QSize sub = m_subTitleLab->sizeHint();
    m_subTitleLab->setGeometry(textX, midY + 12 - sub.height() / 2, sub.width(), sub.height());
    // The switch and its label keep their places whether or not "清空" shows.
    m_cleanButton->setGeometry(width() - 40 - 40, midY - 20, 40, 40);
    const QSize sw(36, 20);
    // In an 800-wide header the clean button starts at 720 and the switch at 720 - 40 - 36 = 644.
    m_aiSwitch->setGeometry(m_cleanButton->x() - 40 - sw.width(), midY - sw.height() / 2, sw.width(),
                            sw.height());
    const QSize ai = m_aiTitleLab->sizeHint();
    m_aiTitleLab->setGeometry(m_aiSwitch->x() - 10 - ai.width(), midY - ai.height() / 2, ai.width(),
                              ai.height());
    // The AI label's width follows its text, so a longer text moves the avatar further left.
    m_headerImg->setGeometry(m_aiTitleLab->x() - 20 - 40, midY - 20, 40, 40);
}
