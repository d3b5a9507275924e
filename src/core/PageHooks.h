#pragma once

#include <functional>

class QWidget;

// Ways for lower layers and sibling features to reach pages they cannot name. core, uikit,
// speech, history and each feature folder build without the folders above or beside them;
// the app fills these slots at start with the real pages. An empty slot does nothing.
struct PageHooks {
    // Shows the sign-in page in the main window (after the user's data was cleared).
    std::function<void()> showSignIn;

    static PageHooks &shared();
};
