/*
 * Builds the cancellation error and recognises one by its domain alone, whatever its code or
 * description.
 */
#include "platform/ondevice/OnDeviceError.h"

namespace {
const QString kCancellationDomain = QStringLiteral("Cancellation");
}

OnDeviceError OnDeviceError::cancelled() {
    return {kCancellationDomain, 0, QStringLiteral("The operation was cancelled.")};
}

bool OnDeviceError::isCancellation() const {
    return domain == kCancellationDomain;
}
