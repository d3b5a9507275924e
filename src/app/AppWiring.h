#pragma once

// Fills the slots through which lower layers and features reach pages they cannot name
// (PageHooks, HomeFeaturePages): every feature's wiring, then the application-wide ones. Run
// once at start, before the first page appears; running it again changes nothing.
class AppWiring {
public:
    static void install();
};
