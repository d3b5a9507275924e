/*
 * Runs the built app as a child process on the test run's X server, with a home directory of its
 * own, and observes it from outside. environment() gives the app and the X tools the same
 * settings, so they all meet on one display. missing() tells beforehand what the run lacks; after
 * start(), the app is followed through its output, its windows in the X tree and pictures of the
 * screen.
 */
#include "support/AppUnderX.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "support/TestHelpers.h"

AppUnderX::AppUnderX() {
    // This becomes XDG_RUNTIME_DIR, which has to belong to the user alone, hence the owner-only
    // permissions.
    QDir().mkpath(m_home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(m_home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

AppUnderX::~AppUnderX() {
    stop();
}

// Names the first thing that is lacking; an empty string means the app can be run.
QString AppUnderX::missing() {
    if (display().isEmpty())
        return QStringLiteral("the test run's X server (VELQO_TEST_DISPLAY)");
    if (qEnvironmentVariableIsEmpty("VELQO_APP_BINARY"))
        return QStringLiteral("the built app (VELQO_APP_BINARY)");
    for (const char *tool : {"xwininfo", "import"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool);
    }
    return {};
}

QByteArray AppUnderX::display() {
    return qgetenv("VELQO_TEST_DISPLAY");
}

QString AppUnderX::defaultsFile() const {
    return m_home.path() + QStringLiteral("/.config/Velqo/defaults.json");
}

QProcessEnvironment AppUnderX::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString h = m_home.path();
    env.insert(QStringLiteral("HOME"), h);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), h + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), h + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), h + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), h + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(display()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Inserted last, so that a test's own variables win over the ones set above.
    env.insert(m_extra);
    return env;
}

bool AppUnderX::start() {
    stop();
    m_log.clear();
    m_process = new QProcess;
    m_process->setProcessEnvironment(environment());
    // Merged, so that log() finds error output and standard output in one stream.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(qEnvironmentVariable("VELQO_APP_BINARY"), {});
    return m_process->waitForStarted(10000);
}

qint64 AppUnderX::processId() const {
    return m_process ? m_process->processId() : 0;
}

// Asks politely first and kills after 5 seconds. Output not yet fetched by log() is lost with the
// process, while m_log keeps what was read until the next start().
void AppUnderX::stop() {
    if (!m_process)
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    delete m_process;
    m_process = nullptr;
}

bool AppUnderX::isRunning() const {
    return m_process && m_process->state() != QProcess::NotRunning;
}

QByteArray AppUnderX::log() {
    // readAll() empties the process's buffer, so the pieces are gathered in m_log to return the
    // whole output each time.
    if (m_process)
        m_log += m_process->readAll();
    return m_log;
}

bool AppUnderX::waitForLog(const QByteArray &text, int timeoutMs) {
    // An app that exits ends the wait early; the search is then repeated for text written just
    // before the exit.
    TestHelpers::waitUntil([&] { return log().contains(text) || !isRunning(); }, timeoutMs);
    return log().contains(text);
}

QList<AppUnderX::Window> AppUnderX::windows() const {
    QProcess xwininfo;
    xwininfo.setProcessEnvironment(environment());
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    xwininfo.waitForFinished(5000);
    // 0x400005 "Velqo": ("velqo-app" "Velqo")  1000x600+0+0  +220+150
    static const QRegularExpression line(QStringLiteral(
        "(0x[0-9a-f]+) \"[^\"]*\": \\(\"velqo-app\" \"[^\"]*\"\\)\\s+(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)"));
    QList<Window> found;
    auto it = line.globalMatch(QString::fromLocal8Bit(xwininfo.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        // Groups 4 and 5 are the position on the screen, 2 and 3 the size: the sample line above
        // gives QRect(220, 150, 1000, 600).
        found.append({m.captured(1), QRect(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(),
                                           m.captured(3).toInt())});
    }
    return found;
}

std::optional<AppUnderX::Window> AppUnderX::waitForWindow(const QSize &size, int timeoutMs) const {
    std::optional<Window> found;
    TestHelpers::waitUntil(
        [&] {
            // If several windows have this size, the last one listed is returned.
            for (const Window &w : windows()) {
                if (w.frame.size() == size)
                    found = w;
            }
            return found.has_value();
        },
        timeoutMs);
    return found;
}

QImage AppUnderX::grabScreen(const QRect &area) const {
    QProcess import;
    import.setProcessEnvironment(environment());
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
    if (!import.waitForFinished(15000))
        return {};
    const QImage screen = QImage::fromData(import.readAllStandardOutput(), "PNG");
    // An empty area means the whole screen.
    return area.isEmpty() ? screen : screen.copy(area);
}
