// The built application started on the test run's X server with a profile of its own: what the
// first window shows while the settings are read, and what the user hears of stored files the
// application could not use.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <thread>

#include "support/AppUnderX.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {

QByteArray consentDay() {
    return QDate::currentDate().toString("yyyy-MM-dd").toUtf8();
}

const QByteArray kProfile = "\"userInfo\":{\"account\":\"a\",\"agoraId\":\"\",\"avatarAddress\":\"\","
                            "\"hasPassword\":true,\"userId\":\"42\",\"mobile\":\"\",\"nickName\":\"n\"}";

bool writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The widest row of the toast's dark panel in image (a light page): the most pixels of that
// panel in one row of the lower half.
int widestToastRow(const QImage &image) {
    int widest = 0;
    for (int y = image.height() / 2; y < image.height(); ++y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            if (std::abs(c.red() - c.green()) < 8 && std::abs(c.green() - c.blue()) < 8 && c.red() < 80)
                ++n;
        }
        widest = std::max(widest, n);
    }
    return widest;
}

} // namespace

class TestStartUnderX : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        const QString missing = AppUnderX::missing();
        if (!missing.isEmpty())
            QSKIP(qPrintable("needs " + missing));
    }

    // The settings file is read while the first window is already up: here a file that does not
    // end until the test writes it (a named pipe) keeps the read going as long as the test wants.
    // The window shows at once; the sign-in page follows once the file has been read.
    void settingsStillBeingReadDoNotHoldTheFirstWindow() {
        AppUnderX app;
        QVERIFY(QDir().mkpath(QFileInfo(app.defaultsFile()).absolutePath()));
        QCOMPARE(::mkfifo(QFile::encodeName(app.defaultsFile()).constData(), 0600), 0);
        QVERIFY(app.start());
        const auto first = app.waitForWindow(QSize(1000, 500), 20000);
        QVERIFY2(first, app.log().constData());
        QVERIFY(!app.log().contains("main window shows LoginVC"));

        // The whole file, then its end: the first screen follows from what it holds.
        std::thread writer([path = app.defaultsFile()] {
            QFile fifo(path);
            if (fifo.open(QIODevice::WriteOnly))
                fifo.write("{\"toDayTime\":\"" + consentDay() + "\"}");
        });
        writer.join();
        QVERIFY2(app.waitForLog("main window shows LoginVC"), app.log().constData());
        QVERIFY(app.waitForWindow(QSize(1000, 550)));
        QVERIFY(app.isRunning());
    }

    // A damaged history database found at start (home opens it) is moved aside, and the user
    // reads so over the main window once it is up. The stand-in backend answers every start-up
    // request, so no other toast takes the place.
    void damagedHistoryIsToldOnceTheWindowIsUp() {
        FakeBackend backend;
        backend.setFallback([](const FakeBackend::Request &) {
            return FakeBackend::Reply{200, QJsonDocument(FakeBackend::envelope(true, "ok", QJsonValue())).toJson()};
        });
        AppUnderX app;
        for (const char *name : {"VELQO_API_BASE", "VELQO_AI_STREAM_BASE", "VELQO_STATIC_BASE"})
            app.setEnvironment(name, backend.baseUrl());
        QVERIFY(writeFile(app.defaultsFile(), "{\"toDayTime\":\"" + consentDay() + "\"," + kProfile + "}"));
        const QString database = app.home() + "/Documents/GRDB/history.sqlite";
        QVERIFY(writeFile(database, QByteArray(64 * 1024, 'x')));
        QVERIFY(app.start());
        QVERIFY2(app.waitForLog("main window shows HomeVC"), app.log().constData());
        // Home opens the database as it builds its AI page, once home has been drawn.
        QVERIFY2(app.waitForLog("历史记录文件已损坏"), app.log().constData());
        std::optional<AppUnderX::Window> home;
        QVERIFY(TestHelpers::waitUntil([&] {
            for (const AppUnderX::Window &w : app.windows()) {
                if (w.frame.width() >= 1000)
                    home = w;
            }
            return home.has_value();
        }, 20000));
        // The message is long: its toast, in two balanced lines, is still far wider than a short
        // one ("网络连接失败", about 150 px).
        int widest = 0;
        TestHelpers::waitUntil([&] {
            // The part of the window on the screen (the rest would read as black), once drawn.
            const QImage screen = app.grabScreen();
            const QImage shown = screen.copy(home->frame.intersected(screen.rect()));
            if (QColor(shown.pixel(shown.width() / 2, shown.height() / 2)).lightness() > 200)
                widest = std::max(widest, widestToastRow(shown));
            return widest > 300;
        }, 60000);
        QVERIFY2(widest > 300, qPrintable(QString("widest toast row: %1 px").arg(widest)));
    }
};

VELQO_TEST(TestStartUnderX)
#include "TestStartUnderX.moc"
