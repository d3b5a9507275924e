/*
 * Checks the shared timer registry, which keeps one QTimer per name. Scheduling a name again
 * replaces its action and restarts its deadline, while cancelling removes the entry and logs it.
 * Timers fire only while the event loop runs, so the tests wait through waitUntil or
 * drainMainQueue. All tests use the same instance, so cleanup cancels what is left after each one;
 * otherwise a timer could run an action whose captured locals are gone.
 */
#include <QElapsedTimer>
#include <QTest>

#include "core/MCGCDTimer.h"
#include "support/StderrCapture.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

class TestMCGCDTimer : public QObject {
    Q_OBJECT
private:
    MCGCDTimer &timers() { return MCGCDTimer::shared(); }

private Q_SLOTS:
    void cleanup() {
        // keys() returns a separate list, so cancelTimer can remove entries while the loop runs.
        for (const QString &name : timers().timerContainer().keys())
            timers().cancelTimer(name);
    }

    void oneTimerPerNameTheLastActionWins() {
        int first = 0;
        int second = 0;
        timers().scheduleTimer("GCDTimer_timeCut", 0.05, true, [&first] { ++first; });
        QTimer *timer = timers().timerContainer().value("GCDTimer_timeCut");
        timers().scheduleTimer("GCDTimer_timeCut", 0.05, true, [&second] { ++second; });
        QCOMPARE(timers().timerContainer().size(), 1);
        QCOMPARE(timers().timerContainer().value("GCDTimer_timeCut"), timer); // reused
        QVERIFY(TestHelpers::waitUntil([&second] { return second >= 3; }));
        QCOMPARE(first, 0);
    }

    void rescheduleRestartsTheDeadline() {
        QElapsedTimer clock;
        clock.start();
        qint64 firedAt = -1;
        timers().scheduleTimer("t", 0.3, true, [&] {
            if (firedAt < 0)
                firedAt = clock.elapsed();
        });
        // 200 ms is short of the 300 ms deadline, so nothing has fired yet. Without a restart the
        // timer would fire at about 300 ms, well below the 480 ms required further down.
        TestHelpers::drainMainQueue(200);
        timers().scheduleTimer("t", 0.3, true, [&] {
            if (firedAt < 0)
                firedAt = clock.elapsed();
        });
        QVERIFY(TestHelpers::waitUntil([&] { return firedAt >= 0; }));
        // One interval after the second schedule (coarse timers may run up to 5 % early).
        QVERIFY2(firedAt >= 200 + 280, qPrintable(QString::number(firedAt)));
    }

    void cancelStopsTheTicksAndLogs() {
        int ticks = 0;
        timers().scheduleTimer("GCDTimer_timeCut", 0.03, true, [&ticks] { ++ticks; });
        QVERIFY(TestHelpers::waitUntil([&ticks] { return ticks >= 1; }));
        // Capturing starts after the first tick, so the single line break counted below can only
        // belong to the cancelling.
        StderrCapture capture;
        timers().cancelTimer("GCDTimer_timeCut");
        timers().cancelTimer("GCDTimer_refreshToken"); // never scheduled: nothing, no log
        const QByteArray log = capture.text();
        QVERIFY(!timers().timerContainer().contains("GCDTimer_timeCut"));
        QVERIFY(log.endsWith("] 定时器取消GCDTimer_timeCut\n"));
        QCOMPARE(log.count('\n'), 1);
        const int stopped = ticks;
        // 150 ms spans five intervals, enough for a timer still running to show itself.
        TestHelpers::drainMainQueue(150);
        QCOMPARE(ticks, stopped);

        // The name can be scheduled again, on a fresh timer.
        timers().scheduleTimer("GCDTimer_timeCut", 0.03, true, [&ticks] { ++ticks; });
        QVERIFY(TestHelpers::waitUntil([&] { return ticks > stopped; }));
    }

    void aTimerThatDoesNotRepeatFiresOnceAndIsForgotten() {
        int ticks = 0;
        StderrCapture capture;
        timers().scheduleTimer("once", 0.02, false, [&ticks] { ++ticks; });
        QVERIFY(TestHelpers::waitUntil([&ticks] { return ticks == 1; }));
        // Six more intervals pass, so a timer that repeated would raise the count above 1.
        TestHelpers::drainMainQueue(120);
        const QByteArray log = capture.text();
        QCOMPARE(ticks, 1);
        QVERIFY(!timers().timerContainer().contains("once"));
        QVERIFY(log.contains("定时器取消once"));
    }
};

VELQO_TEST(TestMCGCDTimer)
#include "TestMCGCDTimer.moc"
