#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A sound server of the test's own, in a temporary folder, that the test may kill and start
// again without touching the server the other tests share. While it exists PULSE_SERVER
// points at it (the name keeps "velqo-test", so PulseFixture treats it as a test server); the
// previous value comes back when it is destroyed. Its default output is the null sink "spk",
// into which a 440 Hz tone plays; the sink's monitor is the default input.
class PrivatePulseServer {
public:
    PrivatePulseServer();
    ~PrivatePulseServer();
    PrivatePulseServer(const PrivatePulseServer &) = delete;
    PrivatePulseServer &operator=(const PrivatePulseServer &) = delete;

    // Starts the server on the same socket as before and waits until it answers.
    bool start();
    // Kills the server (SIGKILL, as a crash) and waits until it has exited.
    void kill();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    QString address() const;

private:
    bool answers() const;

    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_previousServer;
    bool m_hadServer = false;
};
