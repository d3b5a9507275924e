#pragma once

// Puts the screen translation into the application: its page into the home screen's
// screen-translation window, and the hot-key registration and network-line view its page uses.
class ScreenWiring {
public:
    static void registerWithApp();
};
