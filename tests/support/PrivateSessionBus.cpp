/*
 * Runs one dbus-daemon for a test, with its configuration, log and socket all in the folder given
 * to the constructor. start() writes bus.conf, launches the daemon and returns once the socket
 * file exists or the start has failed. address() is used both for the listen entry and by clients,
 * so the two agree. stop() also runs from the destructor.
 */
#include "support/PrivateSessionBus.h"

#include <QFile>
#include <QFileInfo>

#include "support/TestHelpers.h"

PrivateSessionBus::PrivateSessionBus(const QString &folder)
    : m_folder(folder) {}

// Asks the daemon to end before m_daemon is destroyed; QProcess's own destructor would kill it
// outright.
PrivateSessionBus::~PrivateSessionBus() {
    stop();
}

QString PrivateSessionBus::address() const {
    return QStringLiteral("unix:path=") + m_folder + QStringLiteral("/bus");
}

bool PrivateSessionBus::start() {
    // A bus that starts no services of its own: a service activated by a call would take a name
    // before the test's own.
    const QString config = m_folder + QStringLiteral("/bus.conf");
    QFile conf(config);
    if (!conf.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write ") + config;
        return false;
    }
    conf.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>" +
               address().toUtf8() +
               "</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
               "</policy></busconfig>\n");
    // Closing flushes the text to disk, which must happen before the daemon reads the file.
    conf.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_daemon.setProcessEnvironment(env);
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.setStandardOutputFile(m_folder + QStringLiteral("/bus.log"));
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                   QStringLiteral("--nofork"), QStringLiteral("--nopidfile")});
    const QString socket = m_folder + QStringLiteral("/bus");
    // The wait also ends when the daemon exits, so a rejected configuration does not cost the full
    // ten seconds. The last check then tells a socket from an early exit.
    if (!m_daemon.waitForStarted(5000) ||
        !TestHelpers::waitUntil(
            [&] { return QFileInfo::exists(socket) || m_daemon.state() == QProcess::NotRunning; }, 10000) ||
        !QFileInfo::exists(socket)) {
        m_error = QStringLiteral("the session bus did not start: ") + m_daemon.errorString();
        return false;
    }
    return true;
}

void PrivateSessionBus::stop() {
    stopProcess(m_daemon);
}

void PrivateSessionBus::stopProcess(QProcess &process) {
    if (process.state() == QProcess::NotRunning)
        return;
    // SIGTERM first, SIGKILL after five seconds; a stubborn process can hold the caller for about
    // ten.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
