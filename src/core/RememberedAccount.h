#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The account and password of the last successful password sign-in (or password reset):
// the account under the plain default "login_user", the password in the keychain under the
// account name "login_pwd". The password never goes to the user defaults; where no keychain
// answers it is simply not remembered.
class RememberedAccount {
public:
    static QString account();
    // The remembered password, delivered on the main thread (nullopt when none or no keychain).
    static void loadPassword(QObject *context, std::function<void(std::optional<QString>)> done);

    // Stores the account at once and hands the password to the keychain; `done` (optional)
    // learns whether the password was kept.
    static void remember(const QString &account, const QString &password, QObject *context = nullptr,
                         std::function<void(bool)> done = {});

    // Forgets both: the account at once, the password in the keychain (done, optional, learns
    // whether the keychain let it go).
    static void forget(QObject *context = nullptr, std::function<void(bool)> done = {});

    static constexpr const char *kAccountKey = "login_user";
    static constexpr const char *kPasswordAccount = "login_pwd";
};
