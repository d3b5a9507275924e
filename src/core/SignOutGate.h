#pragma once

#include <QString>

#include <optional>

// Decides whether a refused reply (HTTP 401, or "signed in on another device") signs the user
// out. A sign-out happens once per signed-in session: a reply only counts when its request was
// sent while someone was signed in, that same sign-in (the same token) is still the current
// one, and the request was not the sign-in page's own. Replies to requests sent before a
// sign-out, replies arriving while no one is signed in and the sign-in page's requests are
// ignored, so a backend that refuses everything cannot make the app sign out again and again.
class SignOutGate {
public:
    // What a request carries from the moment it is sent.
    struct Ticket {
        std::optional<QString> token; // the sign-in token stored then; none while signed out
        bool fromSignInPage = false;
    };

    // tokenNow: the sign-in token stored when the reply arrives.
    static bool admits(const Ticket &ticket, const std::optional<QString> &tokenNow) {
        return !ticket.fromSignInPage && ticket.token && tokenNow && *ticket.token == *tokenNow;
    }
};
