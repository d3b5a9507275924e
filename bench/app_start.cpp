// Start-up: from exec to the first window mapped on the X server, for the application and for
// a Qt Widgets hello-world built with the same flags, timed by X events (MapNotify of a window
// whose _NET_WM_PID is the process). Four starts of the application, each against the
// hello-world: a first start (no profile), to the sign-in screen (consent given, not signed in),
// and signed in straight to home with the AI panel off and on. For each, one uncounted start of
// both, then rounds (three by default) of one start of each in turns, the side that goes first
// swapped every round. Three seconds after its window maps, each process's resident memory and
// the shared libraries it has loaded: the web engine, Tesseract, a GL driver and libsecret must
// not be among them, except that home with its AI panel shows a web page.
// Needs an X server in DISPLAY (xvfb-run -a build/bench/bench_app_start).
// bench_app_start [--rounds N] [--only NAME-PART]. Exits 1 when a target is missed, 2 when
// nothing was measured.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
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

constexpr int kSettleMs = 3000;

struct Start {
    double mappedMs = 0;
    double residentMb = 0;
    QStringList libraries;
};

// One way the application starts, and what it must meet.
struct Case {
    const char *name;
    QByteArray defaults;     // the settings file it finds; empty: none
    double ratioTarget;      // exec → window, of the hello-world's; 0: not judged
    double residentTargetMb; // 3 s after the window; 0: not judged
    bool enginesAllowed;     // web engine and GL driver (home's AI page)
    QByteArray environment;  // one more variable for the application, NAME=VALUE
};

QByteArray consentToday() {
    return "\"toDayTime\":\"" + QDate::currentDate().toString("yyyy-MM-dd").toUtf8() + "\"";
}

QByteArray signedIn(bool aiPanel) {
    return "{" + consentToday() + ",\"aiChatFlag\":" + (aiPanel ? "true" : "false") +
           ",\"userInfo\":{\"account\":\"a\",\"agoraId\":\"\",\"avatarAddress\":\"\",\"hasPassword\":true,"
           "\"userId\":\"42\",\"mobile\":\"\",\"nickName\":\"n\"}}";
}

QList<Case> cases() {
    return {
        {"first start", QByteArray(), 1.8, 60, false, {}},
        {"sign-in screen", "{" + consentToday() + "}", 1.8, 60, false, {}},
        {"home, AI panel off", signedIn(false), 0, 60, false, {}},
        {"home, AI panel on", signedIn(true), 0, 150, true, {}},
        // The page drawn as before, GL through Mesa's software renderer: the reference for the one above.
        {"home, AI panel on, drawn with GL", signedIn(true), 0, 0, true, "VELQO_WEB_RENDERING=gl"},
    };
}

// Libraries a start must not load, by kind.
struct Kind {
    const char *name;
    QRegularExpression pattern;
};
const QList<Kind> &libraryKinds() {
    static const QList<Kind> kinds = {
        {"web engine", QRegularExpression(QStringLiteral("WebEngine|WebChannel|velqo_platform_web_engine"))},
        {"Tesseract", QRegularExpression(QStringLiteral("tesseract|liblept|velqo_platform_ocr_engine"))},
        {"GL driver", QRegularExpression(QStringLiteral("^libGLX_|^libEGL_|_dri\\.so|^libLLVM|^libgallium"))},
        {"libsecret", QRegularExpression(QStringLiteral("^libsecret|velqo_platform_keychain_engine"))},
    };
    return kinds;
}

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
        auto *reply =
            xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, uint16_t(strlen(name)), name), nullptr);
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

std::optional<Start> startOnce(MapWatch &watch, const QString &program, const QByteArray &defaults = {},
                               const QByteArray &extra = {}) {
    // A home of its own for every start, with the settings file the case gives.
    QTemporaryDir home;
    if (!defaults.isEmpty()) {
        QDir().mkpath(home.path() + "/.config/Velqo");
        QFile file(home.path() + "/.config/Velqo/defaults.json");
        if (!file.open(QIODevice::WriteOnly) || file.write(defaults) != defaults.size())
            return std::nullopt;
    }
    QList<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        const QByteArray var(*e);
        if (!var.startsWith("HOME=") && !var.startsWith("XDG_") && !var.startsWith("QT_QPA_PLATFORM=") &&
            !var.startsWith("VELQO_"))
            env.append(var);
    }
    env.append("HOME=" + home.path().toLocal8Bit());
    env.append("XDG_CONFIG_HOME=" + home.path().toLocal8Bit() + "/.config");
    env.append("XDG_DATA_HOME=" + home.path().toLocal8Bit() + "/.local/share");
    env.append("XDG_CACHE_HOME=" + home.path().toLocal8Bit() + "/.cache");
    env.append("QT_QPA_PLATFORM=xcb");
    // Home's start-up requests are refused at once rather than sent out of the machine.
    for (const char *base : {"VELQO_API_BASE", "VELQO_AI_STREAM_BASE", "VELQO_STATIC_BASE"})
        env.append(QByteArray(base) + "=http://127.0.0.1:9");
    if (!extra.isEmpty())
        env.append(extra);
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

double median(const std::vector<double> &v) {
    return BenchMeasures::percentile(v, 0.5);
}

// The first three fields of /proc/loadavg.
QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

QString spread(const std::vector<double> &v, const char *format) {
    const auto one = [format](double x) { return QString::asprintf(format, x); };
    return one(BenchMeasures::percentile(v, 0)) + " / " + one(median(v)) + " / " +
           one(BenchMeasures::percentile(v, 1));
}

// Runs one case; false when a target is missed. measured turns false when a start showed nothing.
bool runCase(MapWatch &watch, const Case &c, int rounds, bool &measured) {
    const QString application = QStringLiteral(VELQO_BENCH_APP);
    const QString hello = QStringLiteral(VELQO_BENCH_HELLO);
    std::printf("%s\n", c.name);
    // One start of each first, not counted: the files come into the page cache.
    if (!startOnce(watch, application, c.defaults, c.environment) || !startOnce(watch, hello)) {
        std::printf("  a program did not map a window\n");
        measured = false;
        return false;
    }
    std::vector<double> appMs, helloMs, ratios, appMb, helloMb, libraries;
    Start lastApp;
    qsizetype helloLibraries = 0;
    for (int r = 0; r < rounds; ++r) {
        const bool appFirst = r % 2 == 0;
        std::optional<Start> a, h;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == appFirst)
                a = startOnce(watch, application, c.defaults, c.environment);
            else
                h = startOnce(watch, hello);
        }
        if (!a || !h) {
            std::printf("  a program did not map a window\n");
            measured = false;
            return false;
        }
        appMs.push_back(a->mappedMs);
        helloMs.push_back(h->mappedMs);
        ratios.push_back(a->mappedMs / h->mappedMs);
        appMb.push_back(a->residentMb);
        helloMb.push_back(h->residentMb);
        libraries.push_back(double(a->libraries.size()));
        std::printf(
            "  round %d (%s first): application %.0f ms, hello-world %.0f ms, ratio %.2f; resident %.1f MB "
            "against %.1f MB; %lld against %lld shared libraries\n",
            r + 1, appFirst ? "application" : "hello-world", a->mappedMs, h->mappedMs, ratios.back(),
            a->residentMb, h->residentMb, qlonglong(a->libraries.size()), qlonglong(h->libraries.size()));
        lastApp = *a;
        helloLibraries = h->libraries.size();
    }
    bool met = true;
    std::printf("  exec -> first window mapped, min / median / max: application %s ms, hello-world %s ms\n",
                qPrintable(spread(appMs, "%.0f")), qPrintable(spread(helloMs, "%.0f")));
    const double ratio = median(ratios);
    if (c.ratioTarget > 0) {
        met = ratio <= c.ratioTarget;
        std::printf("  ratio %s (target median at most %.1f: %s)\n", qPrintable(spread(ratios, "%.2f")),
                    c.ratioTarget, met ? "met" : "MISSED");
    } else {
        std::printf("  ratio %s\n", qPrintable(spread(ratios, "%.2f")));
    }
    const double resident = median(appMb);
    const bool residentMet = c.residentTargetMb <= 0 || resident <= c.residentTargetMb;
    met = met && residentMet;
    const QString target = c.residentTargetMb <= 0 ? QStringLiteral("not judged")
                                                   : QStringLiteral("target median at most %1: %2")
                                                         .arg(c.residentTargetMb)
                                                         .arg(residentMet ? "met" : "MISSED");
    std::printf("  resident %d s after the window maps: application %s MB (%s), hello-world %s MB\n",
                kSettleMs / 1000, qPrintable(spread(appMb, "%.1f")), qPrintable(target),
                qPrintable(spread(helloMb, "%.1f")));
    std::printf("  shared libraries: application %s, hello-world %lld\n",
                qPrintable(spread(libraries, "%.0f")), qlonglong(helloLibraries));
    for (const Kind &kind : libraryKinds()) {
        const QStringList found = ProcessMaps::matching(lastApp.libraries, kind.pattern);
        const bool allowed =
            c.enginesAllowed && QByteArray(kind.name) != "Tesseract" && QByteArray(kind.name) != "libsecret";
        std::printf("  %-10s %s%s\n", kind.name,
                    found.isEmpty() ? "none" : qPrintable(found.join(QStringLiteral(", "))),
                    found.isEmpty() || allowed ? "" : "   (must not load: MISSED)");
        met = met && (found.isEmpty() || allowed);
    }
    return met;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int rounds = BenchMeasures::roundsFrom(app.arguments(), 3);
    QString only;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--only"))
            only = args[i + 1];
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("app start: needs an X server in DISPLAY (xvfb-run -a %s)\n", argv[0]);
        return 2;
    }
    MapWatch watch;
    if (!watch.ok()) {
        std::printf("app start: cannot reach the X server\n");
        return 2;
    }
    std::printf("app start: %d rounds a case, load average %s\n", rounds, qPrintable(loadAverage()));
    bool met = true, measured = true;
    for (const Case &c : cases()) {
        if (!only.isEmpty() && !QString::fromLatin1(c.name).contains(only))
            continue;
        met = runCase(watch, c, rounds, measured) && met;
        std::fflush(stdout);
    }
    std::printf("load average at the end: %s\n%s\n", qPrintable(loadAverage()),
                met ? "OK" : "FAIL: a target missed");
    if (!measured)
        return 2;
    return met ? 0 : 1;
}
