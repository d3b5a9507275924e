#include "signin/ForgetPwdVC.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppDelegate.h"
#include "platform/dispatch/MainQueue.h"
#include "signin/LoginVC.h"
#include "core/RememberedAccount.h"

ForgetPwdVC::ForgetPwdVC(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("忘记密码"), this);
    title->setAlignment(Qt::AlignCenter);
    auto *back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("cancleBtn"));
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(back, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(back, &QPushButton::clicked, this, &ForgetPwdVC::showLogin);
}

void ForgetPwdVC::handleResetSucceeded(const QString &mobile, const QString &password) {
    RememberedAccount::remember(mobile, password);
    showLogin();
}

void ForgetPwdVC::showLogin() {
    AppDelegate *d = AppDelegate::shared();
    if (!d || !d->window())
        return;
    d->window()->setStyleMask(MainWindow::standard);
    QPointer<MainWindow> w(d->window());
    mainQueue().after(10, [w] {
        if (w)
            w->setContentViewController(new LoginVC);
    });
}
