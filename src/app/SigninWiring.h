#pragma once

// Hands the rest of the application the sign-in page, and the sign-out that puts it up.
class SigninWiring {
public:
    static void install();
};
