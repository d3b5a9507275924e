#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "support/PrivateSessionBus.h"

// A Secret Service of the test's own: a D-Bus session bus in a temporary folder and, on it, a
// keyring daemon whose default collection is unlocked. Processes given busAddress() as their
// DBUS_SESSION_BUS_ADDRESS keep their keychain entries there and nowhere else; both processes
// stop when this object goes.
class PrivateSecretService {
public:
    PrivateSecretService();
    ~PrivateSecretService();
    PrivateSecretService(const PrivateSecretService &) = delete;
    PrivateSecretService &operator=(const PrivateSecretService &) = delete;

    // Starts the bus and the keyring and waits until the default collection answers; false,
    // with the reason in error(), when either does not come up.
    bool start();
    QString busAddress() const;
    QString error() const { return m_error; }

private:
    bool defaultCollectionAnswers() const;

    QTemporaryDir m_dir;
    PrivateSessionBus m_bus;
    QProcess m_keyring;
    QString m_error;
};
