/*
 * Builds a page with a language box and a row of network lines, and can switch the base address of
 * network requests by line title. The constructor places everything once at fixed positions, each
 * block measured from the one above it, so a later resize moves nothing. The lines are loaded
 * whenever the page is shown, while addressBtnDidChange() is static and needs no page.
 */
#include "settings/SystemSettingVC.h"

#include <QComboBox>
#include <QLabel>

#include "core/AppTheme.h"
#include "core/FNetworkTool.h"
#include "platform/config/AppConfig.h"
#include "platform/log/LogPrint.h"
#include "uikit/ImageView.h"
#include "uikit/NetChannelView.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {

// The font is set before the label is returned because the constructor sizes headings by
// sizeHint(), which depends on it.
QLabel *makeHeading(QWidget *parent, const QString &text) {
    QLabel *label = ViewStyle::makeLabel(parent, text, 15, rgbColor(51, 51, 51), Qt::AlignLeft | Qt::AlignVCenter,
                                         false);
    label->setFont(ViewStyle::font(15, QFont::Black));
    return label;
}

} // namespace

SystemSettingVC::SystemSettingVC(QWidget *parent)
    : QWidget(parent)
    , m_tipLab(makeHeading(this, QStringLiteral("常用功能")))
    , m_lineView(new QWidget(this))
    , m_bgView(new QWidget(this))
    , m_tip1Lab(ViewStyle::makeLabel(m_bgView, QStringLiteral("界面语言设置"), 12, rgbColor(51, 51, 51),
                                     Qt::AlignLeft | Qt::AlignVCenter, false))
    , m_languageBtn(new QComboBox(m_bgView))
    , m_down1Img(new ImageView(QStringLiteral("down"), m_bgView))
    , m_tip3Lab(makeHeading(this, QStringLiteral("线路选择")))
    , m_netChannelV(new NetChannelView(this)) {
    resize(900, 600);
    ViewLayer::of(this)->setBackgroundColor(rgbColor(249, 249, 249));
    ViewLayer *line = ViewLayer::of(m_lineView);
    line->setCornerRadius(2);
    line->setBackgroundColor(rgbColor(15, 227, 189));
    ViewLayer *bg = ViewLayer::of(m_bgView);
    bg->setBackgroundColor(Qt::white);
    bg->setCornerRadius(10);
    ViewLayer::of(m_down1Img)->setBackgroundColor(Qt::white);
    // The arrow lies over the right end of the combo box; letting the mouse through keeps that
    // spot clickable.
    m_down1Img->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The only interface language there is.
    m_languageBtn->addItem(QStringLiteral("简体中文"));
    m_languageBtn->setCurrentIndex(0);
    m_languageBtn->setFont(ViewStyle::font(15));
    // The box's own drop-down part is reduced to nothing, as m_down1Img draws the arrow.
    m_languageBtn->setStyleSheet(QStringLiteral("QComboBox { color: black; border: none; padding-left: 70px; }"
                                                "QComboBox::drop-down { border: none; width: 0; }"));

    const QSize heading = m_tipLab->sizeHint();
    m_tipLab->setGeometry(20, 40, heading.width(), heading.height());
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 here and below. A
    // heading 64 wide ends at 83, so the bar starts at 54 and stops 5 pixels short of the
    // heading's end, over its lowest 4 rows.
    m_lineView->setGeometry(m_tipLab->geometry().right() - 5 - 25 + 1, m_tipLab->geometry().bottom() - 4 + 1, 25, 4);
    m_lineView->raise();
    m_bgView->setGeometry(20, m_tipLab->geometry().bottom() + 1 + 20, 350, 50);
    m_tip1Lab->setGeometry(10, (50 - 20) / 2, 90, 20);
    m_languageBtn->setGeometry(120, (50 - 36) / 2, 350 - 120 - 20, 36);
    m_down1Img->setGeometry(m_languageBtn->geometry().right() + 1 - 20, (50 - 20) / 2, 20, 20);
    m_down1Img->raise();
    // The arrow's geometry is relative to m_bgView, so that view's y is added to get page
    // coordinates. With a heading 20 high this is 80 + 34 + 1 = 115, which puts the next heading
    // at 155.
    const int downBottom = m_bgView->y() + m_down1Img->geometry().bottom() + 1;
    const QSize heading3 = m_tip3Lab->sizeHint();
    m_tip3Lab->setGeometry(20, downBottom + 40, heading3.width(), heading3.height());
    m_netChannelV->setGeometry(20, m_tip3Lab->geometry().bottom() + 1 + 16, 400, 42);
}

void SystemSettingVC::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    reloadLines();
}

void SystemSettingVC::reloadLines() {
    m_netChannelV->loadLines();
}

// The title must match exactly. An unknown one is logged as well, but returns false before the
// base address is touched.
bool SystemSettingVC::addressBtnDidChange(const QString &title) {
    logPrint(QStringLiteral("选中了：") + title);
    QString base;
    if (title == QLatin1String("自动线路"))
        base = AppConfig::apiBase();
    else if (title == QLatin1String("备用线路1"))
        base = AppConfig::backupLine1Base();
    else if (title == QLatin1String("备用线路2"))
        base = AppConfig::backupLine2Base();
    else
        return false;
    FNetworkTool::setBaseHost(base);
    return true;
}
