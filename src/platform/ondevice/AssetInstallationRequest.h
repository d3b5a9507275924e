#pragma once

#include <functional>
#include <optional>

#include "platform/ondevice/OnDeviceError.h"

// A pending download of the speech assets a transcriber needs.
class AssetInstallationRequest {
public:
    virtual ~AssetInstallationRequest() = default;

    // Downloads and installs the assets; `done` runs once on the main thread.
    virtual void downloadAndInstall(std::function<void(std::optional<OnDeviceError>)> done) = 0;
};
