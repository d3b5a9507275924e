#pragma once

// Hands the rest of the application the live pages: the floating window's subtitle page and
// how it stops, the home screen's speech recognition and headphone interpretation windows (how
// to make each one's content and how to stop it when its window closes), and the view that
// hosts the on-device translation session.
class LiveWiring {
public:
    static void install();
};
