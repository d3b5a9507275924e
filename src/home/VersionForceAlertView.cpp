/*
 * Shows the stored model in a panel and acts on it when the button is clicked. setModel stores
 * first and configure then reads the model, so the text and the ways out follow it;
 * copyDownloadLink does nothing until a model is set.
 */
#include "home/VersionForceAlertView.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

#include "core/AppTheme.h"
#include "platform/dispatch/MainQueue.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/EdgePin.h"
#include "uikit/TipAlertView.h"

VersionForceAlertView::VersionForceAlertView(QWidget *parent)
    : HomePanelOverlayView(QSize(397, 300), QStringLiteral("tip_bg"), QStringLiteral("发现新版本"),
                           {QStringLiteral("复制下载链接")}, parent)
    , m_iconImg(addImage(QStringLiteral("tishi_r")))
    , m_tipLab(addMessage(QString(), 15, color333333())) {
    absorbPanelClicks();
    ClickRecognizer::attach(sureBtn(), this, [this] { copyDownloadLink(); });
}

void VersionForceAlertView::setModel(const std::optional<VersionModel> &model) {
    m_model = model;
    configure();
}

void VersionForceAlertView::configure() {
    const bool force = m_model && m_model->isForce;
    m_tipLab->setText(m_model ? m_model->content : QString());
    closeImg()->setVisible(!force);
    // These recognizers switch together with the close image, so a later unforced model turns both
    // back on.
    for (ClickRecognizer *r : ClickRecognizer::attachedTo(sharedView()))
        r->setEnabled(!force);
    layoutNow();
}

void VersionForceAlertView::copyDownloadLink() {
    if (!m_model)
        return;
    QGuiApplication::clipboard()->setText(m_model->package);
    TipAlertView::shared().showTip(this, QStringLiteral("复制成功"), QStringLiteral("确定"));
    // Copied now because the model may be replaced during the delay; a forced quit happens even if
    // the alert is gone by then.
    const bool force = m_model->isForce;
    QPointer<VersionForceAlertView> self(this);
    mainQueue().after(kCloseDelayMs, [self, force] {
        if (force)
            QCoreApplication::quit();
        else if (self)
            EdgePin::removeFromSuperview(self);
    });
}

void VersionForceAlertView::layoutContent() {
    placeCentred(m_iconImg, 60, QSize(40, 40));
    // QRect's bottom() is the last row inside the image, so + 1 gives its lower edge before the
    // gap of 20.
    placeMessage(m_tipLab, m_iconImg->geometry().bottom() + 1 + 20, panelSize().width() - 40, true);
    placeCentred(sureBtn(), panelSize().height() - 40 - 30, QSize(268, 40));
}
