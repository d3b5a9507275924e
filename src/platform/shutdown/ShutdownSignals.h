#pragma once

// SIGTERM, SIGINT and SIGHUP end the application the way a quit does: the event loop
// returns, aboutToQuit is emitted (the settings not yet written are written then) and the
// objects are destroyed. The handler only writes the signal's number into a socket pair; the
// main thread reads it (a socket notifier) and ends the event loop. Windows are not asked
// whether they may close: a signal leaves no one to answer. While the application ends, a
// second signal ends it at once. A signal ignored when the process started (nohup) stays
// ignored. The crash reporter's fatal signals are left alone.
class ShutdownSignals {
public:
    // Main thread, once the application object exists; later calls have no effect.
    static void install();
};
