#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "support/HostileSpeechService.h"

class QWidget;

// One session of a speech page against a HostileSpeechService, the way the page tests run it:
// the session starts, the service recognises "Hello." (unless it breaks from the start), then
// misbehaves. Either the session ends by itself within the misbehaviour's bound and the
// page's window shows the message that says why, or (a flood) it keeps up until the user
// stops it. Then: the page is idle with its clock stopped, "Hello." is in the history, no text
// the page holds is longer than a result may be, nothing more than a few results ever waited
// for the main thread, and no log line was longer than 2,000 characters.
// Failures are reported through QTest; the caller returns when QTest::currentTestFailed().
struct HostileSessionRun {
    QWidget *page = nullptr;                // toasts are looked for over its window
    std::function<void()> clickStart;       // the user's click on the start button
    std::function<void()> clickStop;        // and on the stop button
    std::function<bool()> isRunning;        // the session runs
    std::function<QString()> fileName;      // the session's recording, once capture began
    std::function<QStringList()> texts;     // every text the page shows or holds
    std::function<qsizetype()> mostWaiting; // the most results that waited for the main thread
    std::function<bool(const QString &fileName)> keptInHistory; // "Hello." saved for that session
    std::function<void()> checkIdle;                            // the page's own checks of its idle state
    std::function<void()> whenReady; // optional: once the session runs, before the fault
    QString clockTimer;              // the page's clock timer
    int connections = 1;             // connections a session opens

    void run(HostileSpeechService &service, HostileSpeechService::Misbehaviour misbehaviour) const;
};
