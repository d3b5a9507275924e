/*
 * Ends a sign-in by writing the token to the user defaults and putting the home page into the main
 * window. One path has the page load the profile and switches after a short delay; the other is
 * handed the profile, stores it and switches within the call. Only the loading path reports
 * failures, and it removes the token before telling the caller.
 */
#include "signin/SignInCompletion.h"

#include <QPointer>

#include "uikit/PageHooks.h"
#include "core/UserBaseModel.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"
#include "uikit/BaseViewController.h"
#include "uikit/MainWindow.h"

namespace {
const QString kTokenKey = QStringLiteral("login_token");

void showHome(MainWindow *window, const QColor &background) {
    window->setBackgroundColor(background);
    // When the hook gives no page the current content stays, though the background has already
    // changed.
    if (QWidget *page = PageHooks::make(PageHooks::shared().homePage))
        window->setContentViewController(page);
}

void fail(const std::function<void(const QString &)> &failed) {
    // This also runs for an empty token, so a token left by an earlier sign-in is removed too.
    UserDefaults::standard().remove(kTokenKey);
    if (failed)
        failed(SignInCompletion::failureMessage());
}
} // namespace

void SignInCompletion::completeSignIn(BaseViewController *page, const QString &token,
                                      const QColor &background, std::function<void(const QString &)> failed) {
    if (token.isEmpty()) {
        logPrint(QStringLiteral("登录失败: 没有令牌"));
        fail(failed);
        return;
    }
    // Stored before the profile is loaded, since loadUserInfo is not handed the token; a failed
    // load removes it again through fail().
    UserDefaults::standard().setValue(kTokenKey, token);
    page->loadUserInfo([background, failed](bool stored) {
        if (!stored) {
            logPrint(QStringLiteral("登录失败: 用户信息获取失败"));
            fail(failed);
            return;
        }
        MainWindow *window = MainWindow::shared();
        if (!window)
            return;
        window->setStyleMask(MainWindow::standard);
        // The switch belongs to the window, not to the page it replaces.
        QPointer<MainWindow> w(window);
        mainQueue().after(10, [w, background] {
            if (w)
                showHome(w, background);
        });
    });
}

void SignInCompletion::completeWithProfile(const QString &token, const UserBaseModel &profile,
                                           const QColor &background) {
    UserDefaults::standard().setValue(kTokenKey, token);
    UserBaseModel::store(profile);
    MainWindow *window = MainWindow::shared();
    if (!window)
        return;
    window->setStyleMask(MainWindow::standard);
    showHome(window, background);
}
