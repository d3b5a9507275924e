#pragma once

// What the benchmarks of a web page share: the engine's set-up before the application object,
// and waiting on the event loop for a condition.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QWidget>

#include <cstdio>
#include <functional>

#include "platform/web/WebShell.h"

namespace WebPageBench {

// Runs the event loop until done() holds or timeoutMs passes; says whether it held.
inline bool spinUntil(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// What a benchmark with a web page sets before its application object: the engine runs without
// its sandbox (benchmarks may run as root) and starts where no GL context can be made.
inline void prepareWebEngine() {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Shows a page at the chat dock's size and waits for its web view to load; says so when it
// does not.
inline bool showLoaded(QWidget &page, WebShell *view) {
    page.resize(320, 550);
    QSignalSpy loaded(view, &WebShell::loadFinished);
    page.show();
    if (loaded.wait(60000))
        return true;
    std::fprintf(stderr, "the page did not load\n");
    return false;
}

} // namespace WebPageBench
