#pragma once

// Puts the account and update pages into the home screen's sidebar.
struct AccountWiring {
    static void install();
};
