#pragma once

// Hands the rest of the application the settings page.
class SettingsWiring {
public:
    static void install();
};
