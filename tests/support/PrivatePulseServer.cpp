/*
 * Runs a pulseaudio daemon on a socket in a temporary folder and points PULSE_SERVER at it. The
 * variable is set on construction, before any daemon runs, so start() has to be called before
 * clients can connect. The address depends only on the folder, so a client can find the server
 * again after kill() and another start().
 */
#include "support/PrivatePulseServer.h"

#include <QProcessEnvironment>

#include "support/TestHelpers.h"

PrivatePulseServer::PrivatePulseServer()
    : m_dir(QDir::tempPath() + QStringLiteral("/velqo-test-pulse.XXXXXX"))
    , m_previousServer(qgetenv("PULSE_SERVER"))
    , m_hadServer(qEnvironmentVariableIsSet("PULSE_SERVER")) {
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
    qputenv("PULSE_SERVER", address().toUtf8());
}

PrivatePulseServer::~PrivatePulseServer() {
    kill();
    if (m_hadServer)
        qputenv("PULSE_SERVER", m_previousServer);
    else
        qunsetenv("PULSE_SERVER");
}

QString PrivatePulseServer::address() const {
    return QStringLiteral("unix:") + m_dir.path() + QStringLiteral("/pulse.sock");
}

bool PrivatePulseServer::start() {
    // A daemon that already runs is not started twice; the result then tells whether it answers
    // now.
    if (isRunning())
        return answers();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = m_dir.path() + QStringLiteral("/home");
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    // The constructor put this server's own address into the environment, and the daemon should
    // not inherit it as if it were a client.
    env.remove(QStringLiteral("PULSE_SERVER"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the output from before a kill() when the server is started again.
    m_process.setStandardOutputFile(m_dir.path() + QStringLiteral("/pulse.log"), QIODevice::Append);
    m_process.start(QStringLiteral("pulseaudio"),
                    {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                     QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                     QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                     QStringLiteral("--load=module-native-protocol-unix socket=") + m_dir.path() +
                         QStringLiteral("/pulse.sock auth-anonymous=1"),
                     QStringLiteral("--load=module-null-sink sink_name=spk "
                                    "sink_properties=device.description=Speakers"),
                     QStringLiteral("--load=module-sine sink=spk frequency=440")});
    if (!m_process.waitForStarted(5000))
        return false;
    // The wait also ends when the daemon exits, so a failed start does not cost the full 10 s; the
    // last check turns that case into false.
    return TestHelpers::waitUntil([this] { return !isRunning() || answers(); }, 10000) && isRunning();
}

void PrivatePulseServer::kill() {
    if (!isRunning())
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

// Asks through pactl, because a started process does not yet mean that the socket accepts clients.
bool PrivatePulseServer::answers() const {
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), address());
    pactl.setProcessEnvironment(env);
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}
