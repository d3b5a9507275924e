#pragma once

#include <QString>

#include <optional>

#include "platform/audio/MicrophonePermission.h"

// The microphone check the live pages run after loading: tells the user when the microphone
// may not be used and asks for access again; reports nothing to its caller.
class MicroManagement {
public:
    static void checkMicrophone();

    // What the user is told for a status; nothing when the microphone may be used.
    static std::optional<QString> messageFor(MicrophonePermission::Status status);
    // The steps after the status is known (toast, log, access request).
    static void handleStatus(MicrophonePermission::Status status);
};
