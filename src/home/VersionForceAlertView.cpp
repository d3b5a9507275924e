#include "home/VersionForceAlertView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVBoxLayout>

#include "platform/dispatch/MainQueue.h"
#include "uikit/TipAlertView.h"

VersionForceAlertView::VersionForceAlertView(QWidget *parent)
    : QWidget(parent)
    , tipLab(new QLabel(this))
    , sureBtn(new QPushButton(QStringLiteral("复制下载链接"), this))
    , closeImg(new QPushButton(QStringLiteral("✕"), this)) {
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("VersionForceAlertView { background: rgba(0, 0, 0, 51); }"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(closeImg, 0, Qt::AlignHCenter);
    layout->addWidget(tipLab, 0, Qt::AlignHCenter);
    layout->addWidget(sureBtn, 0, Qt::AlignHCenter);
    layout->addStretch();
    tipLab->setWordWrap(true);
    connect(closeImg, &QPushButton::clicked, this, [this] { deleteLater(); });
    connect(sureBtn, &QPushButton::clicked, this, [this] {
        if (model)
            QGuiApplication::clipboard()->setText(model->package);
        TipAlertView::shared().showTip(this, QStringLiteral("复制成功"), QStringLiteral("确定"));
        const bool force = model && model->isForce;
        mainQueue().after(500, this, [this, force] {
            if (force)
                QCoreApplication::quit();
            else
                deleteLater();
        });
    });
}

void VersionForceAlertView::configure() {
    tipLab->setText(model ? model->content : QString());
    closeImg->setVisible(!(model && model->isForce));
}
