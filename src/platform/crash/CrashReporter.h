#pragma once

#include <QString>

// Writes a crash log when the process dies of a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP): the signal, the reason when one is known (the qFatal message, the uncaught
// exception) and a backtrace, in crash-<seconds since 1970>-<pid>.log in the log
// folder. The signal is then raised again with its default action, so the process still ends
// the way it would have (exit status, core dump).
class CrashReporter {
public:
    // Installs the handlers; only the first call in a process has an effect.
    static void install(const QString &logFolder = defaultLogFolder());
    static bool isInstalled();
    // Whether every fatal signal currently goes to the crash log.
    static bool handlesFatalSignals();

    // $XDG_DATA_HOME/Velqo/logs (the application's data folder).
    static QString defaultLogFolder();
    // The folder the installed handler writes to ("" before install).
    static QString logFolder();
};
