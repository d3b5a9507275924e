#pragma once

#include <QString>

#include <functional>

class QWidget;

// Ways for the UI kit and the features to reach pages they cannot name: uikit, historyui and
// each feature folder build without the folders above or beside them; the app fills these
// slots at start with the real pages (src/app/*Wiring.cpp). The layers without widgets have
// their own slots (WindowHooks, in core). An empty slot does nothing and an empty maker makes
// nothing.
struct PageHooks {
    using Make = std::function<QWidget *()>;

    // The sign-in page, the home screen and the settings page.
    Make signInPage;
    Make homePage;
    Make settingsPage;
    // The live subtitle page of the floating window, and how it stops when that window goes.
    Make livePage;
    std::function<void(QWidget *page)> stopLivePage;

    // The main window shows the guide's successor: the sign-in page or home.
    std::function<void()> showSignInOrHome;
    // The main window shows home (building it when another page is up), runs onHome on it and
    // comes forward.
    std::function<void(const std::function<void(QWidget *home)> &onHome)> showHome;
    // The home screen in the main window turns to its sidebar page at index; the window comes
    // forward.
    std::function<void(int index)> showHomeSection;

    // Registers the user's screen-translation hot key anew from the stored choice.
    std::function<void()> installScreenTranslateHotKey;
    // A view showing the current network line, refreshed when the line changes.
    std::function<QWidget *()> makeCurrentChannelView;
    // The page the main window shows now (nullptr when there is none).
    std::function<QWidget *()> mainContentView;

    static PageHooks &shared();
    // What maker makes; nullptr when the slot is empty.
    static QWidget *make(const Make &maker);
};
