/*
 * Fills the version card from an update model and replaces its click action. setModel stores the
 * model and configure applies its text and the shape chosen by VersionAlertRule; a click then
 * copies the package text, confirms, and removes the card or quits after a delay.
 */
#include "uikit/VersionForceAlertView.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

#include "core/VersionAlertRule.h"
#include "platform/dispatch/MainQueue.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/EdgePin.h"
#include "uikit/TipAlertView.h"

VersionForceAlertView::VersionForceAlertView(QWidget *parent)
    : VersionAlertView(QStringLiteral("发现新版本"), QStringLiteral("复制下载链接"), false, parent) {}

void VersionForceAlertView::setModel(const std::optional<VersionModel> &model) {
    m_model = model;
    configure();
}

void VersionForceAlertView::configure() {
    if (!m_model)
        return;
    tipLab()->setText(m_model->content);
    iconImg()->setImageName(QStringLiteral("tishi_r"));
    const VersionAlertRule::Shape shape = VersionAlertRule::shape(*m_model, VersionModel::runningVersion());
    closeImg()->setVisible(shape.closeShown);
    setBackdropActs(shape.backdropTakesClicks);
    // The new text can change the message height, and the button is placed below it.
    layoutNow();
}

bool VersionForceAlertView::backdropTakesClicks() const {
    // Also false while no recogniser exists, which is how the constructor leaves the card.
    return backdropTap() && backdropTap()->isEnabled();
}

void VersionForceAlertView::didTap1() {
    if (!m_model)
        return;
    QGuiApplication::clipboard()->setText(m_model->package);
    TipAlertView::shared().showTip(this, QStringLiteral("复制成功"), QStringLiteral("确定"));
    // Copied now because the alert may be deleted during the delay: a forced update still quits
    // then, while the other branch needs the alert alive.
    const bool force = m_model->isForce;
    QPointer<VersionForceAlertView> self(this);
    mainQueue().after(kCloseDelayMs, [self, force] {
        if (force)
            QCoreApplication::quit();
        else if (self)
            EdgePin::removeFromSuperview(self);
    });
}
