/*
 * Splits a remembered login between two places: the account name goes to the settings, the
 * password to the keychain. The settings half is done at once, while the keychain half reports
 * through a callback.
 */
#include "core/RememberedAccount.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/keychain/Keychain.h"

QString RememberedAccount::account() {
    return UserDefaults::standard().string(QString::fromLatin1(kAccountKey));
}

void RememberedAccount::loadPassword(QObject *context, std::function<void(std::optional<QString>)> done) {
    Keychain::shared().read(QString::fromLatin1(kPasswordAccount), context, std::move(done));
}

void RememberedAccount::remember(const QString &account, const QString &password, QObject *context,
                                 std::function<void(bool)> done) {
    // Written before the keychain answers and not taken back if that fails; done is handed to the
    // keychain call alone.
    UserDefaults::standard().setValue(QString::fromLatin1(kAccountKey), account);
    Keychain::shared().store(QString::fromLatin1(kPasswordAccount), password, context, std::move(done));
}

void RememberedAccount::forget(QObject *context, std::function<void(bool)> done) {
    UserDefaults::standard().remove(QString::fromLatin1(kAccountKey));
    Keychain::shared().remove(QString::fromLatin1(kPasswordAccount), context, std::move(done));
}
