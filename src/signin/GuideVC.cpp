/*
 * Shows the consent page with links to the two agreements and buttons to agree or cancel. Building
 * the page already marks today's guide as shown. Both buttons call the hook that moves on to
 * sign-in or home; agreeing also schedules a delayed step that closes the settings window and
 * shows home if a user is stored. Each agreement opens in a window of its own, which is kept and
 * reused.
 */
#include "signin/GuideVC.h"

#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "core/FirstScreenRule.h"
#include "uikit/PageHooks.h"
#include "core/UserBaseModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "platform/dispatch/MainQueue.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ViewStyle.h"
#include "uikit/Web1ViewVC.h"
#include "uikit/WebViewVC.h"
#include "uikit/WindowPlacement.h"

namespace {
const QString kAgreement = QStringLiteral("《用户协议》");
const QString kPolicy = QStringLiteral("《隐私政策》");
} // namespace

GuideVC::GuideVC(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("用户协议和隐私政策"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPixelSize(20);
    title->setFont(f);
    auto *body = new QTextBrowser(this);
    body->setObjectName(QStringLiteral("rightView"));
    body->setText(QStringLiteral("欢迎使用Velqo！在使用前，请您仔细阅读并充分理解《用户协议》和《隐私政策》。"
                                 "点击“同意”即表示您已阅读并同意上述协议。"));
    auto *links = new QHBoxLayout;
    auto *userXieyi =
        ViewStyle::makeLabel(this, kAgreement, 14, ViewStyle::themeGreen(), Qt::AlignCenter, false);
    userXieyi->setObjectName(QStringLiteral("userXieyi"));
    auto *zhengce = ViewStyle::makeLabel(this, kPolicy, 14, ViewStyle::themeGreen(), Qt::AlignCenter, false);
    zhengce->setObjectName(QStringLiteral("zhengce"));
    ClickRecognizer::attach(userXieyi, this, [this] { action(); });
    ClickRecognizer::attach(zhengce, this, [this] { action1(); });
    links->addStretch();
    links->addWidget(userXieyi);
    links->addWidget(zhengce);
    links->addStretch();
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cencelBtn"));
    auto *sure = new QPushButton(QStringLiteral("同意"), this);
    sure->setObjectName(QStringLiteral("sureBtn"));
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(sure);
    buttons->addStretch();
    layout->addWidget(title);
    // The stretch factor gives the text all spare height; the title, links and buttons keep
    // theirs.
    layout->addWidget(body, 1);
    layout->addLayout(links);
    layout->addLayout(buttons);
    connect(sure, &QPushButton::clicked, this, &GuideVC::sureBtnAction);
    connect(cancel, &QPushButton::clicked, this, &GuideVC::cencelBtnAction);
    viewDidLoad();
}

void GuideVC::viewDidLoad() {
    // The day counts as shown as soon as the guide is on screen, whatever the user does.
    FirstScreenRule::markGuideShown(QDate::currentDate());
}

void GuideVC::sureBtnAction() {
    // The hook is an optional callback, and calling an empty std::function would throw.
    if (PageHooks::shared().showSignInOrHome)
        PageHooks::shared().showSignInOrHome();
    // The guide is gone by then; the step needs nothing of it.
    mainQueue().after(500, [] { finishGuide(); });
}

void GuideVC::finishGuide() {
    // Without a stored user there is no home to show, so the sign-in page brought up by the hook
    // stays.
    if (!UserBaseModel::stored())
        return;
    VQGlobalOptionManager::shared().settingWindow()->close();
    VQGlobalOptionManager::shared().showHome();
}

void GuideVC::cencelBtnAction() {
    if (PageHooks::shared().showSignInOrHome)
        PageHooks::shared().showSignInOrHome();
}

// Takes over the page in either case: the first call puts it into a new window, and later calls
// delete it and bring the existing window forward. The member is passed by reference so that both
// agreements share this code while keeping separate windows.
QWidget *GuideVC::agreementWindow(QPointer<QWidget> &member, QWidget *page) {
    if (!member) {
        auto *w = new QWidget(nullptr, Qt::Window);
        // Closing only hides the window, so the member stays valid and the next click shows the
        // same window again.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setWindowTitle(page->windowTitle());
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the page a child of the window, which then deletes it.
        layout->addWidget(page);
        // 500 × 800 as the document is laid out, centred over the guide and wholly on its
        // screen, title bar and close button included.
        WindowPlacement::placeNew(w, QSize(500, 800), this);
        // The window outlives the guide page; it goes when the application quits.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, w, &QObject::deleteLater);
        member = w;
    } else {
        // This page never got a parent, so nothing else would free it.
        delete page;
    }
    // Brings the window back from a closed or minimised state; raising alone would do neither.
    member->showNormal();
    member->raise();
    member->activateWindow();
    return member;
}

void GuideVC::action() {
    auto *page = new WebViewVC;
    page->setWindowTitle(kAgreement);
    agreementWindow(m_xieyiWindow, page);
}

void GuideVC::action1() {
    auto *page = new Web1ViewVC;
    page->setWindowTitle(kPolicy);
    agreementWindow(m_xieyi1Window, page);
}
