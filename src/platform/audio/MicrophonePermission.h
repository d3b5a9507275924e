#pragma once

#include <functional>

// Whether the application may record from the microphone. On this system that means: the
// PulseAudio server (or PipeWire's pulse server) accepts a record stream on the default
// source. No server, or a refused stream, reads as denied.
class MicrophonePermission {
public:
    enum class Status { notDetermined, restricted, denied, authorized };

    // Asks the server; blocks for at most timeoutMs. Never starts a server of its own.
    static Status authorizationStatus(int timeoutMs = 3000);

    // Asks again off the main thread; granted arrives on the main thread.
    static void requestAccess(std::function<void(bool granted)> completion);
};
