// The main() of every test binary: a private HOME and XDG folders, Qt's offscreen platform
// (set by CTest), then each registered Qt Test class in turn.
#include "support/TestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {
struct Registered {
    const char *name;
    std::function<QObject *()> factory;
};
std::vector<Registered> &registry()
{
    static std::vector<Registered> r;
    return r;
}
} // namespace

void registerTestClass(const char *name, std::function<QObject *()> factory)
{
    registry().push_back({name, std::move(factory)});
}

int main(int argc, char **argv)
{
    // A fresh home for this binary: nothing of the developer's or another test's leaks in.
    QTemporaryDir home(QDir::tempPath() + "/velqo-test-home-XXXXXX");
    const QByteArray h = home.path().toUtf8();
    qputenv("HOME", h);
    qputenv("XDG_CONFIG_HOME", h + "/.config");
    qputenv("XDG_DATA_HOME", h + "/.local/share");
    qputenv("XDG_CACHE_HOME", h + "/.cache");
    QDir().mkpath(home.path() + "/runtime");
    QFile::setPermissions(home.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", h + "/runtime");
    QDir().mkpath(home.path() + "/Documents");

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velqo"));

    QStringList args = QCoreApplication::arguments();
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
        std::unique_ptr<QObject> test(r.factory());
        failures += QTest::qExec(test.get(), args);
    }
    return failures == 0 ? 0 : 1;
}
