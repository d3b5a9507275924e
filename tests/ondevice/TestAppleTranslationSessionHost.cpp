/*
 * Runs the session host against a fake translation engine and watches three things together: the
 * level of the window around the container, the hidden view mounted in it, and the callback.
 * prepare() lowers a floating window and mounts the view before it returns, while the answer comes
 * later through the event loop. cleanup() then takes the view out and puts the level back; called
 * before the answer, it ends the preparation as cancelled. Each test builds its own fakes and
 * host, so no host state passes between them.
 */
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include "support/FakeOnDeviceEngines.h"
#include "live/AppleTranslationSessionHost.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

namespace {
struct HostOutcome {
    bool done = false;
    qint64 at = -1;
    std::optional<OnDeviceResult<AppleTranslationSessionHost::Prepared>> result;
};
} // namespace

class TestAppleTranslationSessionHost : public QObject {
    Q_OBJECT

    static int level(QWidget *w) { return AppleTranslationSessionHost::windowLevel(w); }

private Q_SLOTS:
    void floatingWindowIsLoweredWhileTheEngineMayAsk_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("levelAfterAnswer");
        QTest::newRow("model installed") << "installed" << AppleTranslationSessionHost::kFloatingWindowLevel;
        QTest::newRow("model missing") << "missing" << AppleTranslationSessionHost::kNormalWindowLevel;
        // A failure brings the window back up with the answer itself. With a missing model it
        // stays lowered past the answer, until cleanup().
        QTest::newRow("preparation fails") << "fails" << AppleTranslationSessionHost::kFloatingWindowLevel;
    }

    void floatingWindowIsLoweredWhileTheEngineMayAsk() {
        QFETCH(QString, answer);
        QFETCH(int, levelAfterAnswer);

        FakeEngines fakes;
        // The "installed" row inserts nothing, so it relies on the fake reporting a pair without
        // an entry as installed.
        if (answer == "missing")
            fakes.translation->statuses.insert("en>zh", LanguageAvailabilityStatus::supported);
        if (answer == "fails")
            fakes.translation->prepareError = fakeError("declined");

        QWidget window;
        window.setWindowFlag(Qt::WindowStaysOnTopHint);
        window.resize(300, 200);
        window.show();
        QWidget *container = new QWidget(&window);

        AppleTranslationSessionHost host(fakes.translation);
        HostOutcome out;
        QElapsedTimer clock;
        clock.start();
        host.prepare("en", "zh", container, [&](OnDeviceResult<AppleTranslationSessionHost::Prepared> r) {
            out.done = true;
            out.at = clock.elapsed();
            out.result = r;
        });
        // Read before the event loop has run again, so the lowering has to happen inside prepare()
        // and not in a queued step.
        QCOMPARE(level(&window), AppleTranslationSessionHost::kNormalWindowLevel);
        // The engine's session belongs to the hidden 1 x 1 view mounted in the container.
        QVERIFY(host.hostingView());
        QCOMPARE(fakes.translation->sessionView, host.hostingView());
        QCOMPARE(host.hostingView()->parentWidget(), container);
        QCOMPARE(host.hostingView()->size(), QSize(1, 1));

        QVERIFY(waitUntil([&] { return out.done; }));
        // The answer may not come sooner than 200 ms after prepare(), even though the fake has it
        // ready.
        QVERIFY(out.at >= 200);
        QCOMPARE(level(&window), levelAfterAnswer);
        QCOMPARE(out.result->ok(), answer != "fails");
        if (answer == "fails")
            QCOMPARE(out.result->error().description, QString("declined"));
        else
            QCOMPARE(out.result->value().installed, answer == "installed");
        QVERIFY(window.isVisible());

        host.cleanup();
        QCOMPARE(level(&window), AppleTranslationSessionHost::kFloatingWindowLevel);
        QVERIFY(!host.hostingView());
        QVERIFY(container->findChildren<AppleTranslationSessionView *>().isEmpty());
        // After a failed preparation cleanup() leaves the session uncancelled; in the other two
        // rows it cancels it.
        QCOMPARE(fakes.translation->session->cancelled, answer != "fails");
    }

    void windowsThatNeedNoLoweringAreLeftAlone() {
        FakeEngines fakes;
        fakes.translation->statuses.insert("en>zh", LanguageAvailabilityStatus::supported);

        // Never shown: not in a window yet.
        QWidget unshown;
        unshown.setWindowFlag(Qt::WindowStaysOnTopHint);
        // Shown at the normal level.
        QWidget normal;
        normal.show();

        // The container passed to prepare() is the top-level widget itself here, not a child as in
        // the test above.
        for (QWidget *window : {&unshown, &normal}) {
            const int before = level(window);
            AppleTranslationSessionHost host(fakes.translation);
            bool done = false;
            host.prepare("en", "zh", window, [&](auto) { done = true; });
            QCOMPARE(level(window), before);
            // The callback writes to done by reference, so the wait must finish before this
            // round's variables go out of scope.
            QVERIFY(waitUntil([&] { return done; }));
            host.cleanup();
            QCOMPARE(level(window), before);
        }
    }

    void cleanupCancelsAPendingPreparation() {
        FakeEngines fakes;
        QWidget window;
        window.setWindowFlag(Qt::WindowStaysOnTopHint);
        window.show();
        AppleTranslationSessionHost host(fakes.translation);
        int calls = 0;
        std::optional<OnDeviceError> error;
        host.prepare("en", "zh", &window, [&](OnDeviceResult<AppleTranslationSessionHost::Prepared> r) {
            ++calls;
            if (!r.ok())
                error = r.error();
        });
        host.cleanup();
        // No event loop runs between cleanup() and this check, so the cancellation is delivered
        // from within cleanup().
        QCOMPARE(calls, 1);
        QVERIFY(error && error->isCancellation());
        QCOMPARE(level(&window), AppleTranslationSessionHost::kFloatingWindowLevel);
        QVERIFY(window.findChildren<AppleTranslationSessionView *>().isEmpty());
        // 300 ms goes past the 200 ms minimum before an answer, so a late second callback would be
        // counted.
        QTest::qWait(300); // the engine's answer comes to nothing
        QCOMPARE(calls, 1);
    }
};

VELQO_TEST(TestAppleTranslationSessionHost)
#include "TestAppleTranslationSessionHost.moc"
