#pragma once

#include <QColor>
#include <QString>

#include <functional>

// Ways for the layers without widgets (core, speech, history, the live-session core) to reach
// the application's windows; the app fills these slots at start (src/app/*Wiring.cpp). The
// slots that make or take pages are PageHooks, in the UI kit. An empty slot does nothing.
struct WindowHooks {
    // The main window shows a new sign-in page on the given background (sign-out).
    std::function<void(const QColor &background)> showSignIn;
    // The floating subtitle window closes and its live page stops (sign-out).
    std::function<void()> closeTranslateWindow;
    // A short message shown over the main window, and the one that says the network failed.
    std::function<void(const QString &text)> toast;
    std::function<void()> networkFailureToast;

    static WindowHooks &shared();
};
