#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <optional>

class QProcess;

// The built application (VELQO_APP_BINARY) started on the test run's X server
// (VELQO_TEST_DISPLAY) with a home folder of its own, its log read as it comes, its windows
// found with xwininfo and the screen grabbed with ImageMagick's import.
class AppUnderX {
public:
    struct Window {
        QString id; // "0x…"
        QRect frame; // on the screen
    };

    AppUnderX();
    ~AppUnderX();
    AppUnderX(const AppUnderX &) = delete;
    AppUnderX &operator=(const AppUnderX &) = delete;

    // Empty when the X server, the binary or the tools this class uses are missing.
    static QString missing();
    static QByteArray display();

    QString home() const { return m_home.path(); }
    // The application's user-defaults file in its home.
    QString defaultsFile() const;
    // Variables the application gets on top of this process's environment and its home.
    void setEnvironment(const QString &name, const QString &value) { m_extra.insert(name, value); }

    bool start();
    void stop();
    bool isRunning() const;
    // The running application's process id (0 when it is not running).
    qint64 processId() const;

    // Waits until the log holds text (or the application ended).
    bool waitForLog(const QByteArray &text, int timeoutMs = 20000);
    // The log so far.
    QByteArray log();

    // The application's mapped top-level windows.
    QList<Window> windows() const;
    // Waits for a window of that size.
    std::optional<Window> waitForWindow(const QSize &size, int timeoutMs = 30000) const;

    // What the screen shows inside area (the whole screen when area is empty).
    QImage grabScreen(const QRect &area = QRect()) const;

private:
    QProcessEnvironment environment() const;

    QTemporaryDir m_home;
    QProcessEnvironment m_extra;
    QProcess *m_process = nullptr;
    QByteArray m_log;
};
