// The main() of every test binary: each registered Qt Test class in turn, each in its own
// process with a private HOME and XDG folders, on Qt's offscreen platform (set by CTest).
#include "support/TestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "app/AppWiring.h"

namespace {
struct Registered {
    const char *name;
    std::function<QObject *()> factory;
};
std::vector<Registered> &registry() {
    static std::vector<Registered> r;
    return r;
}
} // namespace

void registerTestClass(const char *name, std::function<QObject *()> factory) {
    registry().push_back({name, std::move(factory)});
}

namespace {

// Runs one test class in this (child) process, with its own home folder and application.
int runClass(const Registered &r, int argc, char **argv, const QStringList &args) {
    // A fresh home: nothing of the developer's or another test's leaks in.
    QTemporaryDir home(QDir::tempPath() + "/velqo-test-home-XXXXXX");
    const QByteArray h = home.path().toUtf8();
    qputenv("HOME", h);
    qputenv("XDG_CONFIG_HOME", h + "/.config");
    qputenv("XDG_DATA_HOME", h + "/.local/share");
    qputenv("XDG_CACHE_HOME", h + "/.cache");
    QDir().mkpath(home.path() + "/runtime");
    QFile::setPermissions(home.path() + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", h + "/runtime");
    QDir().mkpath(home.path() + "/Documents");

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    AppWiring::nameApplication();
    // Pages reach each other as in the application.
    AppWiring::install();

    std::unique_ptr<QObject> test(r.factory());
    return QTest::qExec(test.get(), args);
}

} // namespace

// Each class runs in a child process of its own: QtTest keeps global state between classes
// (a skip in one initTestCase would silence the next class), and every class gets fresh
// shared instances, defaults and home folder.
int main(int argc, char **argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QString only;
    if (args.size() > 1 && !args.at(1).startsWith('-')) {
        for (const Registered &r : registry()) {
            if (args.at(1) == QLatin1String(r.name)) {
                only = args.takeAt(1);
                break;
            }
        }
    }

    int failures = 0;
    for (const Registered &r : registry()) {
        if (!only.isEmpty() && only != QLatin1String(r.name))
            continue;
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 1;
        }
        if (pid == 0)
            std::exit(runClass(r, argc, argv, args));
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(status)) {
            std::fprintf(stdout, "FAIL!  : %s crashed with signal %d\n", r.name, WTERMSIG(status));
            ++failures;
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ++failures;
        }
    }
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}
