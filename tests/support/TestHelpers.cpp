#include "support/TestHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include "platform/defaults/UserDefaults.h"

namespace TestHelpers {

bool waitUntil(const std::function<bool()> &pred, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(2);
    }
    return true;
}

void drainMainQueue(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void resetUserDefaults() {
    UserDefaults::standard().flush(); // no write of the last test lands after the reset
    QFile::remove(UserDefaults::standard().filePath());
    UserDefaults::standard().reload();
}

void seedUserDefaults(const QByteArray &json) {
    UserDefaults::standard().flush();
    const QString path = UserDefaults::standard().filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(json);
    f.close();
    UserDefaults::standard().reload();
}

} // namespace TestHelpers
