#pragma once

#include <QColor>
#include <QString>

#include <functional>

class BaseViewController;
struct UserBaseModel;

// The common end of every sign-in: store the token, fetch and store the profile through the
// page's loadUserInfo, then the home page replaces the sign-in page. A sign-in without a
// token, or whose profile cannot be fetched, fails: the token is removed again and `failed`
// gets the message to show. A page that is gone before the profile arrives goes no further.
class SignInCompletion {
public:
    static void completeSignIn(BaseViewController *page, const QString &token, const QColor &background,
                               std::function<void(const QString &message)> failed);
    // The end of a sign-in whose profile was fetched already: token and profile are stored and
    // the home page replaces the sign-in page at once.
    static void completeWithProfile(const QString &token, const UserBaseModel &profile, const QColor &background);

    static QString failureMessage() { return QStringLiteral("登录失败，请稍后重试"); }
};
