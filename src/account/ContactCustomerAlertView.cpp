#include "account/ContactCustomerAlertView.h"

#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/AppConfig.h"

ContactCustomerAlertView::ContactCustomerAlertView(QWidget *parent)
    : QWidget(parent)
    , iconImg(new QLabel(this)) {
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("ContactCustomerAlertView { background: rgba(0, 0, 0, 51); }"));
    auto *layout = new QVBoxLayout(this);
    auto *close = new QPushButton(QStringLiteral("✕"), this);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("联系客服"), this), 0, Qt::AlignHCenter);
    iconImg->setFixedSize(160, 160);
    iconImg->setScaledContents(true);
    layout->addWidget(iconImg, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("微信扫码联系Velqo客服"), this), 0, Qt::AlignHCenter);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(close, &QPushButton::clicked, this, [this] {
        hide();
        setParent(nullptr);
    });
    loadImage(AppConfig::serviceQrUrl());
}

void ContactCustomerAlertView::loadImage(const QString &address) {
    const QUrl url(address);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return;
    static QNetworkAccessManager *nam = new QNetworkAccessManager;
    QNetworkReply *reply = nam->get(QNetworkRequest(url));
    QPointer<QLabel> label(iconImg);
    connect(reply, &QNetworkReply::finished, reply, [reply, label] {
        QPixmap p;
        if (reply->error() == QNetworkReply::NoError && p.loadFromData(reply->readAll()) && label)
            label->setPixmap(p);
        reply->deleteLater();
    });
}

void ContactCustomerAlertView::mousePressEvent(QMouseEvent *event) {
    event->accept();
}

void ContactCustomerAlertView::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
}
