#pragma once

// Puts the account and update pages into the home screen's sidebar and lets the account page
// return to the sign-in page.
struct AccountWiring {
    static void install();
};
