/*
 * Builds the version card from the parts its base class offers and stacks them from top to bottom.
 * The close image, the button and the backdrop, when enabled, all lead to the virtual didTap1, so
 * a subclass changes all three with one override.
 */
#include "uikit/VersionAlertView.h"

#include "uikit/ClickRecognizer.h"
#include "uikit/EdgePin.h"
#include "uikit/ViewStyle.h"

VersionAlertView::VersionAlertView(QWidget *parent)
    : VersionAlertView(QStringLiteral("版本更新"), QStringLiteral("确定"), true, parent) {}

VersionAlertView::VersionAlertView(const QString &title, const QString &buttonTitle, bool backdropActs,
                                   QWidget *parent)
    : HomeOverlayView(QSize(397, 255), Qt::white, false, parent)
    , m_bgImg(addImage(QStringLiteral("tip_bg")))
    , m_closeImg(addImage(QStringLiteral("close")))
    , m_tip1Lab(addTitle(title))
    , m_iconImg(addImage(QStringLiteral("tishi_l")))
    , m_tipLab(addMessage(QStringLiteral("当前已是最新版本，暂无更新"), 17, ViewStyle::themeGreen()))
    , m_sureBtn(addButton(buttonTitle, ViewStyle::themeGreen())) {
    // The call is resolved at click time, after construction has finished, so a subclass's didTap1
    // is the one that runs.
    ClickRecognizer::attach(m_closeImg, this, [this] { didTap1(); });
    ClickRecognizer::attach(m_sureBtn, this, [this] { didTap1(); });
    setBackdropActs(backdropActs);
}

void VersionAlertView::didTap1() {
    EdgePin::removeFromSuperview(this);
}

void VersionAlertView::setBackdropActs(bool acts) {
    // Attached on the first enabling and only switched on or off afterwards, so repeated calls
    // never add a second recogniser for the same click.
    if (!m_backdropTap && acts)
        m_backdropTap = ClickRecognizer::attach(sharedView(), this, [this] { didTap1(); });
    if (m_backdropTap)
        m_backdropTap->setEnabled(acts);
}

void VersionAlertView::layoutPanel() {
    m_bgImg->setGeometry(QRect(QPoint(0, 0), panelSize()));
    placeCloseImage(m_closeImg);
    placeTitle(m_tip1Lab);
    // Each part starts from the lower edge of the one above, so the order of these calls matters:
    // a taller message pushes the button down.
    placeCentred(m_iconImg, m_tip1Lab->geometry().bottom() + 1 + 30, QSize(40, 40));
    placeMessage(m_tipLab, m_iconImg->geometry().bottom() + 1 + 10, 272, true);
    placeCentred(m_sureBtn, m_tipLab->geometry().bottom() + 1 + 20, QSize(200, 40));
}
