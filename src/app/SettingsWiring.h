#pragma once

// Puts the general settings page into the home screen's sidebar.
struct SettingsWiring {
    static void install();
};
