/*
 * Runs the sign-in page, turning the form's action codes into navigation, a password sign-in or a
 * WeChat attempt. Building the page already drops the stored token and sends the image-code,
 * contact and version requests. A password sign-in goes from submit to the captcha, whose ticket
 * starts loginWithPassword, and the reply's token is handed to SignInCompletion. The WeChat path
 * pairs a panel with a coordinator and ends in enterHome. Reply callbacks hold the page through
 * QPointer, because it may be gone before an answer arrives.
 */
#include "signin/LoginVC.h"

#include <QHideEvent>
#include <QVBoxLayout>

#include "core/ChatCaptchaMessage.h"
#include "core/GlobalFunctions.h"
#include "uikit/PageHooks.h"
#include "core/UserBaseModel.h"
#include "core/VersionAlertRule.h"
#include "core/VersionModel.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"
#include "signin/CaptchaView.h"
#include "signin/EmailLoginVC.h"
#include "signin/ForgetPwdVC.h"
#include "signin/LoginLeftView.h"
#include "signin/LoginMianView.h"
#include "signin/LoginPwdView.h"
#include "signin/LoginSecureFieldView.h"
#include "signin/LoginTextFieldView.h"
#include "signin/PasswordSignInRules.h"
#include "signin/PhoneLoginVC.h"
#include "signin/RegisterVC.h"
#include "core/RememberedAccount.h"
#include "signin/SignInCompletion.h"
#include "signin/WechatLoginCoordinator.h"
#include "signin/WechatLoginView.h"
#include "signin/WechatNetworkRequester.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/EdgePin.h"
#include "uikit/MainWindow.h"
#include "uikit/TipAlertView.h"
#include "uikit/Toast.h"
#include "uikit/VersionForceAlertView.h"
#include "uikit/ViewLayer.h"
#include "uikit/UnplacedView.h"

namespace {
// Removed when the page is built, on submit and again before the sign-in request, so an attempt
// that fails leaves no earlier token behind.
const QString kTokenKey = QStringLiteral("login_token");

MainWindow *mainWindow() {
    return MainWindow::shared();
}
} // namespace

LoginVC::LoginVC(QWidget *parent)
    : BaseViewController(parent)
    , m_mianView(new LoginMianView(this)) {
    // Called from the constructor, so the requests go out as soon as the page exists, before it is
    // shown.
    viewDidLoad();
}

void LoginVC::viewDidLoad() {
    ViewLayer::of(this)->setBackgroundColor(Qt::white);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mianView);
    m_mianView->setMinimumSize(800, 550);
    QPointer<LoginVC> self(this);
    m_mianView->didSelectItem = [self](int code) {
        if (!self)
            return;
        // Stored before the action runs, so index already names the current choice while the
        // action is handled.
        self->index = code;
        self->handleMainViewAction(code);
    };
    LoginPwdView *form = m_mianView->pwdView;
    // A click on either picture asks for a new code; here a plain this is captured, with the page
    // passed as the second argument.
    for (ImageView *picture : {form->iconImg, form->reflshImg})
        ClickRecognizer::attach(picture, this, [this] { requestImageCode(); });

    UserDefaults::standard().remove(kTokenKey);
    requestImageCode();
    const QString account = RememberedAccount::account();
    if (!account.isEmpty())
        form->phoneText->textFiled->setText(account);
    RememberedAccount::loadPassword(this, [self](std::optional<QString> password) {
        // Filled in when the keychain answers, unless the user has typed meanwhile.
        if (self && password && self->m_mianView->pwdView->pwdText->textFiled->text().isEmpty())
            self->m_mianView->pwdView->pwdText->textFiled->setText(*password);
    });
    loadContactService([self](bool, const QList<ContactServiceModel> &entries) {
        if (self)
            self->handleContactReply(entries);
    });
    FNetworkTool::shared().request(
        QStringLiteral("/api/sysversion/getversion"), HttpMethod::GET, {},
        [self](const FResult &r) {
            if (self)
                self->handleVersionReply(r);
        },
        RequestSource::signInPage);
}

void LoginVC::requestImageCode() {
    // A fresh number is taken for each request and kept in num, which therefore belongs to the
    // latest request, not to the latest picture received.
    num = PasswordSignInRules::imageCodeNumNow();
    QPointer<LoginVC> self(this);
    FNetworkTool::shared().request(
        QStringLiteral("/api/Member/GetNewCode"), HttpMethod::GET, {{QStringLiteral("num"), num}},
        [self](const FResult &r) {
            if (self)
                self->handleImageCode(r);
        },
        RequestSource::signInPage);
}

void LoginVC::handleImageCode(const FResult &reply) {
    if (!reply.isSuccess())
        return;
    const QImage picture = base64ToImage(reply.result().toString());
    // Reached only with a decodable picture, so a failed reply or bad data leaves the previous one
    // in place.
    if (!picture.isNull())
        m_mianView->pwdView->iconImg->setImage(picture);
}

void LoginVC::handleContactReply(const QList<ContactServiceModel> &entries) {
    const auto contact = PasswordSignInRules::supportContact(entries);
    // With fewer than three entries there is no contact, and the left panel keeps the text and
    // image it had.
    if (!contact)
        return;
    m_mianView->leftView->tip8Lab->setText(PasswordSignInRules::supportEmailLine(contact->email));
    m_mianView->leftView->loadContactImage(contact->qrAddress);
}

void LoginVC::handleVersionReply(const FResult &reply) {
    if (!reply.isSuccess())
        return;
    const VersionModel model = VersionModel::fromReply(reply.result());
    // The sign-in page presents the alert as the home page does.
    if (!VersionAlertRule::homePresents(model, VersionModel::runningVersion()))
        return;
    // The alert is pinned over the parent when there is one, otherwise over the page itself.
    QWidget *host = parentWidget() ? parentWidget() : this;
    // One alert is reused for later replies; the QPointer turns null if the alert was destroyed,
    // and then a new one is built.
    if (!m_versionView) {
        m_versionView = new VersionForceAlertView;
        UnplacedView::ownedBy(m_versionView, this);
    }
    m_versionView->setModel(model);
    EdgePin::addAndPin(m_versionView, host);
}

// Codes 0, 1, 2 and 6 switch to another page, 3 submits, 4 flips the auto-login flag and 5 opens
// the WeChat panel; other codes do nothing. The page-switching cases set the window style at once,
// while the page itself follows after the delay given to openPage.
void LoginVC::handleMainViewAction(int code) {
    switch (code) {
    case 0:
        logPrint(QStringLiteral("手机验证"));
        if (MainWindow *w = mainWindow())
            w->setStyleMask(MainWindow::titled);
        openPage(new PhoneLoginVC, 250);
        break;
    case 1:
        logPrint(QStringLiteral("邮箱验证"));
        if (MainWindow *w = mainWindow())
            w->setStyleMask(MainWindow::titled);
        openPage(new EmailLoginVC, 250);
        break;
    case 2:
        logPrint(QStringLiteral("忘记密码"));
        if (MainWindow *w = mainWindow())
            w->setStyleMask(MainWindow::titled);
        openPage(new ForgetPwdVC, 10);
        break;
    case 3:
        logPrint(QStringLiteral("登录"));
        submit();
        break;
    case 4:
        logPrint(QStringLiteral("自动登录"));
        isAutoLogin = !isAutoLogin;
        break;
    case 6:
        logPrint(QStringLiteral("注册账号"));
        if (MainWindow *w = mainWindow())
            w->setStyleMask(MainWindow::titled);
        openPage(new RegisterVC, 10);
        break;
    case 5:
        showWechatLogin();
        break;
    default:
        break;
    }
}

// The page is built by the caller right away and swapped in after delayMs. The callback captures
// only the new page, not this one, so it still works if the sign-in page has been deleted by then.
void LoginVC::openPage(QWidget *page, int delayMs) {
    QPointer<QWidget> next(page);
    mainQueue().after(delayMs, [next] {
        MainWindow *w = mainWindow();
        if (next && w)
            w->setContentViewController(next);
        else
            delete next;
    });
}

void LoginVC::showTip(const QString &message) {
    TipAlertView::shared().showTip(this, message, QStringLiteral("确定"));
}

// Sends no request itself. It checks the fields first, so an empty form never opens the captcha,
// and the sign-in goes on in handleCaptchaResult once the captcha reports a ticket.
void LoginVC::submit() {
    UserDefaults::standard().remove(kTokenKey);
    LoginPwdView *form = m_mianView->pwdView;
    if (const auto tip = PasswordSignInRules::emptyFieldTip(form->account(), form->password())) {
        showTip(*tip);
        return;
    }
    if (!CaptchaView::isAvailable()) {
        showTip(CaptchaView::unavailableTip());
        return;
    }
    m_captchaView = CaptchaView::present(this, this);
}

void LoginVC::captchaViewDidReceiveMessage(CaptchaView *view, const QJsonObject &message) {
    handleCaptchaResult(view, message);
}

void LoginVC::captchaViewDidClose(CaptchaView *view) {
    // Hiding takes the captcha off the screen at once, while deleteLater waits for the event loop
    // because the view may still be running the code that made this call.
    if (view) {
        view->hide();
        view->deleteLater();
    }
}

void LoginVC::handleCaptchaResult(CaptchaView *view, const QJsonObject &message) {
    logPrint(QStringLiteral("容器收到验证码消息"));
    // Only a "success" whose data holds a text "validate" signs in ("captchaSuccess" does not).
    const auto ticket = ChatCaptchaMessage::validateTicket(message);
    // A message without a ticket leaves the captcha open, so a later message can still complete
    // the sign-in.
    if (!ticket)
        return;
    loginWithPassword(*ticket);
    if (view) {
        view->hide();
        view->deleteLater();
    }
}

// Reads and checks the fields again rather than relying on submit, since their text may have
// changed while the captcha was up and this method can also be called directly.
void LoginVC::loginWithPassword(const QString &validate) {
    UserDefaults::standard().remove(kTokenKey);
    LoginPwdView *form = m_mianView->pwdView;
    const QString account = form->account();
    const QString password = form->password();
    if (const auto tip = PasswordSignInRules::emptyFieldTip(account, password)) {
        showTip(*tip);
        return;
    }
    showWaiting(QStringLiteral("登录中..."));
    QPointer<LoginVC> self(this);
    FNetworkTool::shared().request(
        QStringLiteral("/api/Member/NewLogin"), HttpMethod::POST,
        PasswordSignInRules::newLoginBody(account, password, validate),
        [self, account, password](const FResult &r) {
            // Called before the page check, so the waiting notice goes away even if the page was
            // deleted during the request.
            hideWaiting();
            if (self)
                self->handleLoginReply(r, account, password);
        },
        RequestSource::signInPage);
}

void LoginVC::handleLoginReply(const FResult &reply, const QString &account, const QString &password) {
    if (!reply.isSuccess())
        return;
    // A missing token becomes an empty string: the account is then not remembered, but
    // completeSignIn still runs and can report a message through the callback.
    const QString token = PasswordSignInRules::tokenFromReply(reply.reply).value_or(QString());
    // The account and password are the copies captured when the request was sent, so edits made in
    // the form since then are not what gets remembered.
    if (!token.isEmpty())
        RememberedAccount::remember(account, password);
    QPointer<LoginVC> self(this);
    SignInCompletion::completeSignIn(this, token, Qt::white, [self](const QString &message) {
        if (self)
            self->showTip(message);
    });
}

void LoginVC::finishSignIn(const QString &token, const UserBaseModel &profile) {
    SignInCompletion::completeWithProfile(token, profile, Qt::white);
}

void LoginVC::showWechatLogin() {
    // The panel marks a running attempt; tearDownWechatLogin clears it, after which a new one can
    // be opened.
    if (m_wechatLoginView)
        return;
    auto *panel = new WechatLoginView;
    auto *coordinator = new WechatLoginCoordinator(std::make_shared<WechatNetworkRequester>(),
                                                   [] { return FNetworkTool::baseHost(); }, this);
    m_wechatLoginView = panel;
    m_wechatCoordinator = coordinator;

    // Panel and coordinator call each other through these callbacks and may be destroyed in either
    // order, so each side is reached through a QPointer and a call to a dead one is dropped.
    QPointer<LoginVC> self(this);
    QPointer<WechatLoginView> view(panel);
    QPointer<WechatLoginCoordinator> attempt(coordinator);
    panel->onClose = [self] {
        if (self)
            self->tearDownWechatLogin();
    };
    panel->onRefresh = [attempt] {
        if (attempt)
            attempt->start();
    };
    panel->onCodeReceived = [attempt](const QString &code) {
        if (attempt)
            attempt->submitCode(code);
    };
    panel->onPageFailure = [attempt](const QString &message) {
        if (attempt)
            attempt->reportPageFailure(message);
    };
    coordinator->onStateChange = [view](const WechatLoginState &state) {
        if (view)
            view->render(state);
    };
    // The attempt passes itself along so that enterHome can compare it with the current one.
    coordinator->onSuccess = [self, attempt](const QString &token, const UserBaseModel &user) {
        if (self && attempt)
            self->enterHome(attempt, token, user);
    };
    EdgePin::addAndPin(panel, this);
    // Started last, when the callbacks are set and the panel is in place, so that no early state
    // change is missed.
    coordinator->start();
}

WechatLoginCoordinator *LoginVC::wechatCoordinator() const {
    return m_wechatCoordinator;
}

WechatLoginView *LoginVC::wechatLoginView() const {
    return m_wechatLoginView;
}

// Each member is cleared before its object is stopped. If cancel or stopPage calls back into the
// page, a nested teardown finds nothing left to do and enterHome sees no current attempt. The
// objects go through deleteLater because this can run inside their own callbacks, such as onClose
// or onSuccess.
void LoginVC::tearDownWechatLogin() {
    if (WechatLoginCoordinator *coordinator = m_wechatCoordinator) {
        m_wechatCoordinator = nullptr;
        coordinator->cancel();
        coordinator->deleteLater();
    }
    if (WechatLoginView *panel = m_wechatLoginView) {
        m_wechatLoginView = nullptr;
        panel->isStopped = true;
        panel->stopPage();
        panel->hide();
        panel->deleteLater();
    }
}

void LoginVC::enterHome(WechatLoginCoordinator *coordinator, const QString &token, const UserBaseModel &user) {
    // Drops a late success from an attempt that was cancelled or replaced. The comparison must
    // come before the teardown, which clears m_wechatCoordinator.
    if (!coordinator || coordinator != m_wechatCoordinator)
        return;
    tearDownWechatLogin();
    finishSignIn(token, user);
}

void LoginVC::hideEvent(QHideEvent *event) {
    BaseViewController::hideEvent(event);
    // Leaving the page (not a minimised window) ends the WeChat attempt.
    if (!event->spontaneous())
        tearDownWechatLogin();
}
