#pragma once

#include <QJsonObject>
#include <QPointer>

#include "core/ContactServiceModel.h"
#include "core/FNetworkTool.h"
#include "signin/CaptchaView.h"
#include "signin/CaptchaViewDelegate.h"
#include "uikit/BaseViewController.h"
#include "uikit/VersionForceAlertView.h"

struct UserBaseModel;
class LoginMianView;
class WechatLoginCoordinator;
class WechatLoginView;

// The sign-in page: account and password behind the web captcha, the door to password
// recovery, and the first screen of a signed-out user. Showing it removes the stored token.
class LoginVC : public BaseViewController, public CaptchaViewDelegate {
    Q_OBJECT
public:
    explicit LoginVC(QWidget *parent = nullptr);

    LoginMianView *mianView() const { return m_mianView; }
    CaptchaView *captchaView() const { return m_captchaView; }
    VersionForceAlertView *versionView() const { return m_versionView; }
    int index = 0;
    QString num;
    bool isAutoLogin = false;

    void handleMainViewAction(int code);
    void submit();
    void loginWithPassword(const QString &validate);
    void requestImageCode();

    // CaptchaViewDelegate
    void captchaViewDidReceiveMessage(CaptchaView *view, const QJsonObject &message) override;
    void captchaViewDidClose(CaptchaView *view) override;

    // Direct sign-in with a token and profile already fetched: stores both and shows home.
    void finishSignIn(const QString &token, const UserBaseModel &profile);

    // The WeChat QR panel over this page with its attempt (action code 5); nothing while one is shown.
    void showWechatLogin();
    // Ends the attempt and removes the panel; harmless when there is none.
    void tearDownWechatLogin();
    // The attempt's success: goes home only when it is this page's current attempt.
    void enterHome(WechatLoginCoordinator *coordinator, const QString &token, const UserBaseModel &user);
    WechatLoginCoordinator *wechatCoordinator() const;
    WechatLoginView *wechatLoginView() const;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void viewDidLoad();
    void handleCaptchaResult(CaptchaView *view, const QJsonObject &message);
    void handleLoginReply(const FResult &reply, const QString &account, const QString &password);
    void handleImageCode(const FResult &reply);
    void handleContactReply(const QList<ContactServiceModel> &entries);
    void handleVersionReply(const FResult &reply);
    void openPage(QWidget *page, int delayMs);
    void showTip(const QString &message);

    LoginMianView *m_mianView;
    QPointer<CaptchaView> m_captchaView;
    QPointer<VersionForceAlertView> m_versionView;
    QPointer<WechatLoginCoordinator> m_wechatCoordinator;
    QPointer<WechatLoginView> m_wechatLoginView;
};
