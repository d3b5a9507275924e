#pragma once

// The page that runs WRSDKManager: told once the token has arrived and the recognizer has been
// built (or could not be); the page may then push audio.
class WRSDKDelegate {
public:
    virtual ~WRSDKDelegate() = default;
    virtual void didWRSDKInit() = 0;
};
