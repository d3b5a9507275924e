#include "signin/LoginVC.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/AppDelegate.h"
#include "core/UserBaseModel.h"
#include "home/HomeVC.h"
#include "platform/defaults/UserDefaults.h"

LoginVC::LoginVC(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("登录"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    viewDidLoad();
}

void LoginVC::viewDidLoad() {
    UserDefaults::standard().remove(QStringLiteral("login_token"));
}

void LoginVC::finishSignIn(const QString &token, const UserBaseModel &profile) {
    UserDefaults::standard().setValue(QStringLiteral("login_token"), token);
    UserBaseModel::store(profile);
    AppDelegate *delegate = AppDelegate::shared();
    MainWindow *window = delegate ? delegate->window() : nullptr;
    if (!window)
        return;
    window->setStyleMask(MainWindow::standard);
    window->setContentViewController(new HomeVC);
}
