/*
 * Brings up a session bus and a keyring daemon on it, both with their files in a temporary folder,
 * so that tests do not touch the user's own keyring. start() goes in order: the bus, the daemon,
 * the password on its standard input, then a wait until the default collection can be found. A
 * step that fails leaves its reason in m_error.
 */
#include "support/PrivateSecretService.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include "support/TestHelpers.h"

PrivateSecretService::PrivateSecretService()
    : m_dir(QDir::tempPath() + QStringLiteral("/velqo-test-secrets.XXXXXX"))
    , m_bus(m_dir.path()) {
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
}

// The daemon is stopped first, while the bus it is connected to still exists.
PrivateSecretService::~PrivateSecretService() {
    PrivateSessionBus::stopProcess(m_keyring);
    m_bus.stop();
}

QString PrivateSecretService::busAddress() const {
    return m_bus.address();
}

bool PrivateSecretService::start() {
    const QString home = m_dir.path() + QStringLiteral("/home");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress());
    env.remove(QStringLiteral("DISPLAY")); // no prompts, no X
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));

    // The bus comes first because the daemon has to find it at the address set above.
    if (!m_bus.start()) {
        m_error = m_bus.error();
        return false;
    }

    // --unlock reads the login keyring's password from standard input and creates that keyring,
    // unlocked, as the default collection.
    m_keyring.setProcessEnvironment(env);
    m_keyring.setStandardOutputFile(m_dir.path() + QStringLiteral("/keyring.log"));
    // Both streams share one log. The output file is emptied at each start, and errors are
    // appended so that they do not overwrite it.
    m_keyring.setStandardErrorFile(m_dir.path() + QStringLiteral("/keyring.log"), QIODevice::Append);
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                     QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted(5000)) {
        m_error = QStringLiteral("the keyring daemon did not start: ") + m_keyring.errorString();
        return false;
    }
    m_keyring.write("velqo-test");
    // Closing the channel marks the end of the password; without it the daemon would go on waiting
    // for input.
    m_keyring.closeWriteChannel();
    // The wait ends early if the daemon exits, and the second look at its state turns that into a
    // failure with the log as the reason.
    if (!TestHelpers::waitUntil(
            [&] { return m_keyring.state() == QProcess::NotRunning || defaultCollectionAnswers(); }, 10000) ||
        m_keyring.state() == QProcess::NotRunning) {
        QFile log(m_dir.path() + QStringLiteral("/keyring.log"));
        log.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("the keyring's default collection did not come up: ") +
                  QString::fromLocal8Bit(log.readAll());
        return false;
    }
    return true;
}

// A successful call is not enough: when no default collection exists, the service still replies,
// with the path "/". Only a path below "collection/" shows that the keyring is there.
bool PrivateSecretService::defaultCollectionAnswers() const {
    QProcess call;
    call.start(QStringLiteral("dbus-send"),
               {QStringLiteral("--bus=") + busAddress(), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                QStringLiteral("org.freedesktop.Secret.Service.ReadAlias"), QStringLiteral("string:default")});
    if (!call.waitForFinished(5000) || call.exitCode() != 0)
        return false;
    return call.readAllStandardOutput().contains("/org/freedesktop/secrets/collection/");
}
