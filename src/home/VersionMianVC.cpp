/*
 * Shows the running version and lets the user ask the backend for a newer one. A click on the
 * button runs checkVersion(), whose reply goes to handleVersionReply(), and that ends in a toast,
 * in the alert over the parent widget, or in nothing. The version text is rewritten on each show
 * event, and the children are placed by hand in resizeEvent(), since no layout manages them.
 */
#include "home/VersionMianVC.h"

#include <QLabel>
#include <QPointer>

#include "core/AppTheme.h"
#include "core/FNetworkTool.h"
#include "core/VersionModel.h"
#include "uikit/VersionForceAlertView.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"
#include "uikit/Toast.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"
#include "uikit/UnplacedView.h"

VersionMianVC::VersionMianVC(QWidget *parent)
    : QWidget(parent)
    , m_versionImg(new ImageView(QStringLiteral("version"), this))
    , m_tipLab(ViewStyle::makeLabel(this, QStringLiteral("当前版本：1.0.0"), 16, rgbColor(51, 51, 51)))
    , m_sureBtn(new CustomButton(this)) {
    resize(900, 600);
    ViewLayer::of(this)->setBackgroundColor(rgbColor(249, 249, 249));
    m_sureBtn->iconImg()->hide();
    m_sureBtn->titleLab()->setText(QStringLiteral("检查最新版本"));
    m_sureBtn->titleLab()->setFont(ViewStyle::font(15));
    ViewStyle::setTextColor(m_sureBtn->titleLab(), Qt::white);
    ViewLayer *button = ViewLayer::of(m_sureBtn);
    button->setBackgroundColor(rgbColor(15, 227, 189));
    // Half of the 40 pixel height set in resizeEvent(), which gives the button fully round ends;
    // change both together.
    button->setCornerRadius(20);
    ClickRecognizer::attach(m_sureBtn, this, [this] { checkVersion(); });
}

VersionForceAlertView *VersionMianVC::tipView() {
    // m_tipView is a QPointer, so it reads null again once the alert is deleted elsewhere, and the
    // next call builds a new one.
    if (!m_tipView) {
        m_tipView = new VersionForceAlertView;
        UnplacedView::ownedBy(m_tipView, this);
    }
    return m_tipView;
}

void VersionMianVC::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    showCurrentVersion();
}

void VersionMianVC::showCurrentVersion() {
    m_tipLab->setText(QStringLiteral("当前版本：") + VersionModel::runningVersion());
}

void VersionMianVC::checkVersion() {
    // The reply can come after the page was deleted; the guarded pointer then reads null and the
    // reply is dropped.
    QPointer<VersionMianVC> self = this;
    FNetworkTool::shared().request(QStringLiteral("/api/sysversion/getversion"), HttpMethod::GET, {},
                                   [self](const FResult &reply) {
                                       if (self)
                                           self->handleVersionReply(reply);
                                   });
}

void VersionMianVC::handleVersionReply(const FResult &reply) {
    // A failed request ends here, with neither toast nor alert.
    if (!reply.isSuccess())
        return;
    const VersionModel model = VersionModel::fromReply(reply.result());
    if (!model.isNewerThanRunning()) {
        showToast(kUpToDate);
        return;
    }
    // Over the whole window content, once the page still sits in it.
    QWidget *holder = parentWidget();
    if (!holder)
        return;
    VersionForceAlertView *alert = tipView();
    alert->setModel(model);
    alert->attach(holder);
}

void VersionMianVC::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int x = (width() - 32) / 2;
    m_versionImg->setGeometry(x, 150, 32, 32);
    // QRect::bottom() is top + height - 1, hence the + 1. The image spans 150 to 181, so the label
    // starts at 181 + 1 + 15 = 197.
    m_tipLab->setGeometry((width() - 300) / 2, m_versionImg->geometry().bottom() + 1 + 15, 300,
                          m_tipLab->sizeHint().height());
    m_sureBtn->setGeometry((width() - 300) / 2, m_tipLab->geometry().bottom() + 1 + 25, 300, 40);
}
