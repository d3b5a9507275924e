#include "platform/crash/CrashReporter.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtGlobal>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/log/LogPrint.h"

namespace {

// SIGTRAP: the web engine ends a process it cannot go on in with a trap instruction.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

bool g_installed = false;
QString g_folder;
// Everything the handler needs is prepared here: it may only use async-signal-safe calls.
char g_pathPrefix[4096];
// Why the process is about to end, when it ends on purpose (qFatal, an uncaught exception):
// filled outside the signal handler, written into the log by it.
char g_reason[1024];
QtMessageHandler g_previousMessageHandler = nullptr;
std::terminate_handler g_previousTerminate = nullptr;

// Appends the decimal digits of v to buf at pos; returns the new position.
size_t appendNumber(char *buf, size_t pos, size_t cap, unsigned long v) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v && n < 24);
    while (n > 0 && pos + 1 < cap)
        buf[pos++] = digits[--n];
    buf[pos] = '\0';
    return pos;
}

size_t appendText(char *buf, size_t pos, size_t cap, const char *text) {
    while (*text && pos + 1 < cap)
        buf[pos++] = *text++;
    buf[pos] = '\0';
    return pos;
}

void writeText(int fd, const char *text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= size_t(n);
    }
}

const char *signalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    case SIGTRAP:
        return "SIGTRAP";
    default:
        return "signal";
    }
}

void onFatalSignal(int sig, siginfo_t *, void *) {
    char path[sizeof g_pathPrefix + 64];
    size_t pos = appendText(path, 0, sizeof path, g_pathPrefix);
    pos = appendNumber(path, pos, sizeof path, (unsigned long)::time(nullptr));
    pos = appendText(path, pos, sizeof path, "-");
    pos = appendNumber(path, pos, sizeof path, (unsigned long)::getpid());
    appendText(path, pos, sizeof path, ".log");

    char header[160];
    pos = appendText(header, 0, sizeof header, "Velqo " VELQO_VERSION " crashed: signal ");
    pos = appendNumber(header, pos, sizeof header, (unsigned long)sig);
    pos = appendText(header, pos, sizeof header, " (");
    pos = appendText(header, pos, sizeof header, signalName(sig));
    appendText(header, pos, sizeof header, ")\n");

    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeText(fd, header);
        if (g_reason[0]) {
            writeText(fd, "reason: ");
            writeText(fd, g_reason);
            writeText(fd, "\n");
        }
        writeText(fd, "backtrace:\n");
        void *frames[128];
        const int count = ::backtrace(frames, 128);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    writeText(STDERR_FILENO, header);
    writeText(STDERR_FILENO, "crash log: ");
    writeText(STDERR_FILENO, fd >= 0 ? path : "(could not be written)");
    writeText(STDERR_FILENO, "\n");

    // SA_RESETHAND restored the default action: raising again ends the process as it would have.
    ::raise(sig);
}

void noteReason(const QByteArray &text) {
    std::strncpy(g_reason, text.constData(), sizeof g_reason - 1);
    g_reason[sizeof g_reason - 1] = '\0';
}

// qFatal aborts after its message is handled: the message goes into the crash log.
void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtFatalMsg)
        noteReason(message.toLocal8Bit());
    if (g_previousMessageHandler)
        g_previousMessageHandler(type, context, message);
    else
        ::fputs(qPrintable(qFormatLogMessage(type, context, message) + QLatin1Char('\n')), stderr);
}

void onTerminate() {
    QByteArray reason("std::terminate");
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception &ex) {
            reason = QByteArray("uncaught exception: ") + ex.what();
        } catch (...) {
            reason = "uncaught exception";
        }
    }
    noteReason(reason);
    if (g_previousTerminate)
        g_previousTerminate();
    std::abort();
}

void armSignals() {
    struct sigaction sa {};
    sa.sa_sigaction = onFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
}

} // namespace

void CrashReporter::install(const QString &logFolder) {
    if (g_installed)
        return;
    g_installed = true;
    g_folder = logFolder;
    QDir().mkpath(logFolder);
    const QByteArray prefix = QFile::encodeName(QDir(logFolder).filePath(QStringLiteral("crash-")));
    std::strncpy(g_pathPrefix, prefix.constData(), sizeof g_pathPrefix - 1);

    // backtrace() loads its unwinder on first use; do that now, not inside the handler.
    void *warm[2];
    ::backtrace(warm, 2);

    // An alternate stack lets the handler run after a stack overflow.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);

    armSignals();
    g_previousMessageHandler = qInstallMessageHandler(onMessage);
    g_previousTerminate = std::set_terminate(onTerminate);
    logPrint(QStringLiteral("crash reporter: logs go to %1").arg(logFolder));
}

bool CrashReporter::handlesFatalSignals() {
    for (int sig : kSignals) {
        struct sigaction current {};
        if (::sigaction(sig, nullptr, &current) != 0 || !(current.sa_flags & SA_SIGINFO) ||
            current.sa_sigaction != onFatalSignal)
            return false;
    }
    return true;
}

bool CrashReporter::isInstalled() {
    return g_installed;
}

QString CrashReporter::defaultLogFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/logs");
}

QString CrashReporter::logFolder() {
    return g_folder;
}
