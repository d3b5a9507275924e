#include "support/PrivateSecretService.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include "support/TestHelpers.h"

PrivateSecretService::PrivateSecretService()
    : m_dir(QDir::tempPath() + QStringLiteral("/velqo-test-secrets.XXXXXX")) {
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
}

PrivateSecretService::~PrivateSecretService() {
    stop(m_keyring);
    stop(m_bus);
}

QString PrivateSecretService::busAddress() const {
    return QStringLiteral("unix:path=") + m_dir.path() + QStringLiteral("/bus");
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

    // A bus that starts no services of its own: a second keyring activated by the first call
    // would take the name before ours.
    const QString config = m_dir.path() + QStringLiteral("/bus.conf");
    QFile conf(config);
    if (!conf.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write ") + config;
        return false;
    }
    conf.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>" +
               busAddress().toUtf8() +
               "</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
               "</policy></busconfig>\n");
    conf.close();
    m_bus.setProcessEnvironment(env);
    m_bus.setProcessChannelMode(QProcess::MergedChannels);
    m_bus.setStandardOutputFile(m_dir.path() + QStringLiteral("/bus.log"));
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                QStringLiteral("--nofork"), QStringLiteral("--nopidfile")});
    const QString socket = m_dir.path() + QStringLiteral("/bus");
    if (!m_bus.waitForStarted(5000) ||
        !TestHelpers::waitUntil([&] { return QFileInfo::exists(socket) || m_bus.state() == QProcess::NotRunning; },
                                10000) ||
        !QFileInfo::exists(socket)) {
        m_error = QStringLiteral("the session bus did not start: ") + m_bus.errorString();
        return false;
    }

    // --unlock reads the login keyring's password from standard input and creates that keyring,
    // unlocked, as the default collection.
    m_keyring.setProcessEnvironment(env);
    m_keyring.setStandardOutputFile(m_dir.path() + QStringLiteral("/keyring.log"));
    m_keyring.setStandardErrorFile(m_dir.path() + QStringLiteral("/keyring.log"), QIODevice::Append);
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                     QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted(5000)) {
        m_error = QStringLiteral("the keyring daemon did not start: ") + m_keyring.errorString();
        return false;
    }
    m_keyring.write("velqo-test");
    m_keyring.closeWriteChannel();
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

void PrivateSecretService::stop(QProcess &process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
