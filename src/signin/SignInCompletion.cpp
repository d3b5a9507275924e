#include "signin/SignInCompletion.h"

#include <QPointer>

#include "app/AppDelegate.h"
#include "core/FNetworkTool.h"
#include "core/LogPrint.h"
#include "core/UserBaseModel.h"
#include "home/HomeVC.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/MainQueue.h"

void SignInCompletion::completeSignIn(QObject *page, const QString &token, const QColor &background,
                                      std::function<void(const QString &)> failed) {
    const QString tokenKey = QStringLiteral("login_token");
    if (token.isEmpty()) {
        logPrint(QStringLiteral("登录失败: 没有令牌"));
        UserDefaults::standard().remove(tokenKey);
        if (failed)
            failed(failureMessage());
        return;
    }
    UserDefaults::standard().setValue(tokenKey, token);

    QPointer<QObject> owner(page);
    FNetworkTool::shared().request(QStringLiteral("/api/Member/getuserinfo"), HttpMethod::GET, {},
                                   [owner, background, failed, tokenKey](const FResult &r) {
                                       if (!owner)
                                           return;
                                       const QJsonValue result = r.result();
                                       const UserBaseModel profile = UserBaseModel::fromReply(result);
                                       if (!r.isSuccess() || !result.isObject() || profile.userId.isEmpty()) {
                                           logPrint(QStringLiteral("登录失败: 用户信息获取失败"));
                                           UserDefaults::standard().remove(tokenKey);
                                           if (failed)
                                               failed(failureMessage());
                                           return;
                                       }
                                       UserBaseModel::store(profile);
                                       AppDelegate *delegate = AppDelegate::shared();
                                       MainWindow *window = delegate ? delegate->window() : nullptr;
                                       if (!window)
                                           return;
                                       window->setStyleMask(MainWindow::standard);
                                       // The switch belongs to the window, not to the page it replaces.
                                       QPointer<MainWindow> w(window);
                                       mainQueue().after(10, [w, background] {
                                           if (!w)
                                               return;
                                           w->setBackgroundColor(background);
                                           w->setContentViewController(new HomeVC);
                                       });
                                   });
}
