#pragma once

// Fills the slots through which lower layers and features reach pages they cannot name
// (PageHooks, HomeFeaturePages): every feature's wiring, then the application-wide ones. Run
// once at start, before the first page appears; running it again changes nothing.
class AppWiring {
public:
    static void install();
    // The application's name and the version its pages show ("Velqo：1.1.5"), set on the
    // application at start, by the application and by every test binary alike.
    static void nameApplication();
};
