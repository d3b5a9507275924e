/*
 * Turns termination signals into a normal end of the Qt event loop. install sets up a socket pair,
 * a notifier on its reading end and then the handlers; onSignal passes the signal's number through
 * the pair, and endOnSignal picks it up in the event loop and calls exit. The pair and the
 * notifier must exist before the first handler is set, as the handler writes to g_pipe without
 * checking it.
 */
#include "platform/shutdown/ShutdownSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/log/LogPrint.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// [0] read on the main thread, [1] written by the handler.
int g_pipe[2] = {-1, -1};
bool g_installed = false;

// Async-signal-safe: one write to a non-blocking socket. A full socket already holds a
// signal to act on, so a failed write loses nothing.
void onSignal(int sig) {
    // write may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const char number = char(sig);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = savedErrno;
}

void restoreDefaultActions() {
    for (int sig : kSignals) {
        // Touches a signal only while onSignal is still its handler, so ignored signals and
        // handlers set by others stay as they are.
        struct sigaction current {};
        if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == onSignal)
            ::signal(sig, SIG_DFL);
    }
}

void endOnSignal() {
    char received[16];
    // Takes up to 16 waiting numbers at once; the first one names the signal in the log.
    const ssize_t n = ::read(g_pipe[0], received, sizeof received);
    if (n <= 0)
        return;
    // From here on a further signal gets the default action, which ends the process even if the
    // shutdown hangs.
    restoreDefaultActions();
    const char *name = ::sigabbrev_np(received[0]);
    logPrint(QStringLiteral("SIG%1 received: the application ends").arg(QString::fromLatin1(name ? name : "?")));
    QCoreApplication::exit(0);
}

} // namespace

void ShutdownSignals::install() {
    QCoreApplication *app = QCoreApplication::instance();
    if (g_installed || !app)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        logPrint(QStringLiteral("shutdown signals: no socket pair (%1); a signal ends the process at once")
                     .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    // Set only once the pair exists, so a call after a failure tries again.
    g_installed = true;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { endOnSignal(); });

    struct sigaction action {};
    action.sa_handler = onSignal;
    // Interrupted system calls resume where they can, instead of failing with EINTR in code that
    // does not expect it.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) {
        struct sigaction previous {};
        if (::sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(sig, &action, nullptr);
    }
}
