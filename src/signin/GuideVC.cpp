#include "signin/GuideVC.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppDelegate.h"
#include "app/FirstScreenRule.h"

GuideVC::GuideVC(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("用户协议和隐私政策"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(title);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cencelBtn"));
    auto *sure = new QPushButton(QStringLiteral("同意"), this);
    sure->setObjectName(QStringLiteral("sureBtn"));
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(sure);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    connect(sure, &QPushButton::clicked, this, &GuideVC::sureBtnAction);
    connect(cancel, &QPushButton::clicked, this, &GuideVC::cencelBtnAction);
    viewDidLoad();
}

void GuideVC::viewDidLoad() {
    // The day counts as shown as soon as the guide is on screen, whatever the user does.
    FirstScreenRule::markGuideShown(QDate::currentDate());
}

void GuideVC::sureBtnAction() {
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->showLoginOrHome();
}

void GuideVC::cencelBtnAction() {
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->showLoginOrHome();
}
