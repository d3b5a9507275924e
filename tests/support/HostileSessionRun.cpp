/*
 * Drives one session from the start click to the idle page, checking it on the way. A fault that
 * strikes a running session is set off only after "Hello." was recognised, so that there is
 * something to find in the history; one that breaks the start is armed before the click. The path
 * then splits on whether the session survives the fault, and joins again for the checks of the
 * idle page, its texts and the captured log.
 */
#include "support/HostileSessionRun.h"

#include <QTest>

#include "core/MCGCDTimer.h"
#include "speech/SpeechResultText.h"
#include "support/StderrCapture.h"
#include "support/TestHelpers.h"

using Misbehaviour = HostileSpeechService::Misbehaviour;
using TestHelpers::waitUntil;

void HostileSessionRun::run(HostileSpeechService &service, Misbehaviour misbehaviour) const {
    TestHelpers::ToastsSeenOver toasts(page);
    StderrCapture log;
    const bool fromStart = HostileSpeechService::breaksFromTheStart(misbehaviour);
    if (fromStart)
        service.misbehave(misbehaviour);
    clickStart();
    QVERIFY(isRunning());
    if (!fromStart) {
        QVERIFY(
            waitUntil([&] { return service.readyConnections() == connections && !fileName().isEmpty(); }));
        service.sendFinal("Hello.", "你好。");
        QVERIFY(waitUntil([&] { return texts().contains("Hello."); }));
        if (whenReady)
            whenReady();
        service.misbehave(misbehaviour);
    }
    // Taken before the session ends, because the history is searched for it afterwards.
    const QString recording = fileName();

    if (HostileSpeechService::sessionSurvives(misbehaviour)) {
        // The page keeps up while the service floods it; then the user stops.
        const int until = service.resultsWritten() + (misbehaviour == Misbehaviour::hugeResults ? 4 : 50000);
        // The target counts from what was already written: with 10 results so far, huge results
        // are awaited up to 14 and a flood up to 50,010.
        QVERIFY(waitUntil([&] { return service.resultsWritten() >= until; }, 40000));
        QVERIFY(isRunning());
        clickStop();
    } else {
        if (!waitUntil([&] { return !isRunning(); }, HostileSpeechService::endsWithinMs(misbehaviour))) {
            // What the speech client said meanwhile tells why.
            for (const QByteArray &line : log.text().split('\n')) {
                if (line.contains("speech"))
                    qWarning("%s", line.left(300).constData());
            }
            QFAIL("the session did not end");
        }
        QVERIFY2(waitUntil([&] { return toasts.seen(HostileSpeechService::message(misbehaviour)); }),
                 "the page did not say why");
    }
    QVERIFY(!isRunning());
    QVERIFY(!MCGCDTimer::shared().timerContainer().contains(clockTimer));
    checkIdle();
    // A QVERIFY that fails inside checkIdle() leaves only that function, so the failure has to be
    // looked up here.
    if (QTest::currentTestFailed())
        return;

    for (const QString &text : texts())
        QVERIFY2(text.size() <= SpeechResultText::kMaxChars, qPrintable(QString::number(text.size())));
    QVERIFY2(mostWaiting() <= 3, qPrintable(QString("%1 results waited at once").arg(mostWaiting())));
    if (!fromStart)
        QVERIFY2(keptInHistory(recording), "what was recognised is not in the history");
    const qsizetype longest = HostileSpeechService::longestLine(log.text());
    QVERIFY2(longest <= 2000, qPrintable(QString("a log line of %1 characters").arg(longest)));
}
