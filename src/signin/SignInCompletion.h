#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>

// The common end of every sign-in: store the token, fetch and store the profile, then the
// home page replaces the sign-in page. A sign-in without a token, or whose profile cannot be
// fetched, fails: the token is removed again and `failed` gets the message to show.
class SignInCompletion {
public:
    static void completeSignIn(QObject *page, const QString &token, const QColor &background,
                               std::function<void(const QString &message)> failed);

    static QString failureMessage() { return QStringLiteral("登录失败，请稍后重试"); }
};
