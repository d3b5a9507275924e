// Start-up: from exec to the first window mapped on the X server, for the application and for
// a Qt Widgets hello-world built with the same flags, in turns (application, hello-world, …),
// three rounds after one warm-up of each. Then, three seconds after its window maps, each
// process's resident memory and the shared libraries it has loaded; the web engine and the
// text recogniser must not be among the application's (they load on first use).
// Needs an X server in DISPLAY (xvfb-run -a build/bench/bench_app_start).
// bench_app_start [--rounds N]. Exits 1 when a target is missed, 2 when nothing was measured.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

#include "BenchMeasures.h"
#include "ProcessMaps.h"

extern char **environ;

namespace {

constexpr double kStartRatioTarget = 2.0;
constexpr double kResidentTargetMb = 60;
constexpr int kSettleMs = 3000;

struct Start {
    double mappedMs = 0;
    double residentMb = 0;
    QStringList libraries;
};

double residentMb(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Watches the X server for the first window a given process maps.
class MapWatch {
public:
    MapWatch() {
        m_conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_conn))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
        const char *name = "_NET_WM_PID";
        auto *reply = xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, uint16_t(strlen(name)), name), nullptr);
        if (reply)
            m_pidAtom = reply->atom;
        free(reply);
        xcb_flush(m_conn);
        m_ok = true;
    }
    ~MapWatch() { xcb_disconnect(m_conn); }
    bool ok() const { return m_ok; }

    // Milliseconds from `started` until process pid maps a window; nullopt after timeoutMs.
    std::optional<double> waitForMap(pid_t pid, const QElapsedTimer &started, int timeoutMs) {
        while (started.elapsed() < timeoutMs) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_conn);
            if (!event) {
                if (::waitpid(pid, nullptr, WNOHANG) == pid)
                    return std::nullopt; // ended before it showed anything
                QThread::usleep(200);
                continue;
            }
            const bool map = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window = map ? reinterpret_cast<xcb_map_notify_event_t *>(event)->window : 0;
            free(event);
            if (map) {
                const double at = double(started.nsecsElapsed()) / 1e6;
                if (pidOf(window) == pid)
                    return at;
            }
        }
        return std::nullopt;
    }

private:
    pid_t pidOf(xcb_window_t window) {
        auto *reply = xcb_get_property_reply(
            m_conn, xcb_get_property(m_conn, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = pid_t(*static_cast<uint32_t *>(xcb_get_property_value(reply)));
        free(reply);
        return pid;
    }

    xcb_connection_t *m_conn = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
    bool m_ok = false;
};

std::optional<Start> startOnce(MapWatch &watch, const QString &program) {
    // A home of its own for every start, as on a first start of the day.
    QTemporaryDir home;
    QList<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        const QByteArray var(*e);
        if (!var.startsWith("HOME=") && !var.startsWith("XDG_") && !var.startsWith("QT_QPA_PLATFORM="))
            env.append(var);
    }
    env.append("HOME=" + home.path().toLocal8Bit());
    env.append("XDG_CONFIG_HOME=" + home.path().toLocal8Bit() + "/.config");
    env.append("XDG_DATA_HOME=" + home.path().toLocal8Bit() + "/.local/share");
    env.append("XDG_CACHE_HOME=" + home.path().toLocal8Bit() + "/.cache");
    env.append("QT_QPA_PLATFORM=xcb");
    std::vector<char *> envp;
    for (QByteArray &v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    QByteArray path = program.toLocal8Bit();
    char *argv[] = {path.data(), nullptr};

    QElapsedTimer started;
    started.start();
    pid_t pid = 0;
    if (::posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, envp.data()) != 0)
        return std::nullopt;
    const std::optional<double> mapped = watch.waitForMap(pid, started, 30000);
    std::optional<Start> result;
    if (mapped) {
        QThread::msleep(kSettleMs);
        result = Start{*mapped, residentMb(pid), ProcessMaps::libraries(QString::number(pid))};
    }
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100 && ::waitpid(pid, nullptr, WNOHANG) != pid; ++i)
        QThread::msleep(50);
    if (::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return result;
}

double median(const std::vector<double> &v) { return BenchMeasures::percentile(v, 0.5); }

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int rounds = BenchMeasures::roundsFrom(app.arguments(), 3);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("app start: needs an X server in DISPLAY (xvfb-run -a %s)\n", argv[0]);
        return 2;
    }
    MapWatch watch;
    if (!watch.ok()) {
        std::printf("app start: cannot reach the X server\n");
        return 2;
    }
    const QString application = QStringLiteral(VELQO_BENCH_APP);
    const QString hello = QStringLiteral(VELQO_BENCH_HELLO);

    // One start of each first, not counted: the files come into the page cache.
    if (!startOnce(watch, application) || !startOnce(watch, hello)) {
        std::printf("app start: a program did not map a window\n");
        return 2;
    }
    std::vector<double> appMs, helloMs, ratios, appMb, helloMb;
    Start lastApp, lastHello;
    for (int r = 0; r < rounds; ++r) {
        const auto a = startOnce(watch, application);
        const auto h = startOnce(watch, hello);
        if (!a || !h) {
            std::printf("app start: a program did not map a window\n");
            return 2;
        }
        appMs.push_back(a->mappedMs);
        helloMs.push_back(h->mappedMs);
        ratios.push_back(a->mappedMs / h->mappedMs);
        appMb.push_back(a->residentMb);
        helloMb.push_back(h->residentMb);
        std::printf("round %d: application %.0f ms, hello-world %.0f ms, ratio %.2f; resident %.1f MB against "
                    "%.1f MB; %lld against %lld shared libraries\n",
                    r + 1, a->mappedMs, h->mappedMs, ratios.back(), a->residentMb, h->residentMb,
                    qlonglong(a->libraries.size()), qlonglong(h->libraries.size()));
        lastApp = *a;
        lastHello = *h;
    }
    const double ratio = median(ratios);
    const double resident = median(appMb);
    const QStringList engines = ProcessMaps::matching(lastApp.libraries, ProcessMaps::engineLibraries());
    std::printf("exec to first window mapped, median: application %.0f ms, hello-world %.0f ms; ratio %.2f "
                "(target at most %.1f)\n",
                median(appMs), median(helloMs), ratio, kStartRatioTarget);
    std::printf("resident %d s after the window maps, median: application %.1f MB (target at most %.0f), "
                "hello-world %.1f MB\n",
                kSettleMs / 1000, resident, kResidentTargetMb, median(helloMb));
    std::printf("shared libraries loaded at start: application %lld, hello-world %lld\n",
                qlonglong(lastApp.libraries.size()), qlonglong(lastHello.libraries.size()));
    std::printf("web-engine or text-recognition libraries at start: %s\n",
                engines.isEmpty() ? "none" : qPrintable(engines.join(QStringLiteral(", "))));
    bool ok = true;
    if (ratio > kStartRatioTarget) {
        std::printf("FAIL: start-up %.2f times the hello-world's\n", ratio);
        ok = false;
    }
    if (resident > kResidentTargetMb) {
        std::printf("FAIL: %.1f MB resident after start\n", resident);
        ok = false;
    }
    if (!engines.isEmpty()) {
        std::printf("FAIL: engines loaded at start\n");
        ok = false;
    }
    if (ok)
        std::printf("OK\n");
    return ok ? 0 : 1;
}
