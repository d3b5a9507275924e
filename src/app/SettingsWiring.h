#pragma once

// Hands the rest of the application the settings pages: the settings window's page and the
// general settings page of the home screen's sidebar.
class SettingsWiring {
public:
    static void install();
};
