#pragma once

#include <QString>

// An error of the on-device speech and translation layer, carried as a value. `domain` and
// `code` identify it (an engine's own errors keep the engine's domain), `description` is the
// text a user may be shown. A cancellation is an error of its own kind that callers drop.
struct OnDeviceError {
    QString domain;
    int code = 0;
    QString description;

    static OnDeviceError cancelled();
    bool isCancellation() const;

    bool operator==(const OnDeviceError &other) const { return domain == other.domain && code == other.code; }
};
