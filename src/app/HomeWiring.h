#pragma once

// Hands the rest of the application the home screen: how to make it, how to bring it up in the
// main window and how to turn it to one of its sidebar pages.
class HomeWiring {
public:
    static void install();
};
