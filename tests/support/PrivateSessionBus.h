#pragma once

#include <QProcess>
#include <QString>

// A D-Bus session bus of the test's own: a dbus-daemon listening on a socket in a folder the
// caller names, starting no services by itself (only the test's own processes and connections
// own names on it). Stopped when this object goes.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const QString &folder);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // Starts the daemon and waits for its socket; false, with the reason in error(), when it
    // does not come up.
    bool start();
    void stop();
    QString address() const;
    QString error() const { return m_error; }

    // Ends a helper process: asked first, then killed.
    static void stopProcess(QProcess &process);

private:
    QString m_folder;
    QProcess m_daemon;
    QString m_error;
};
