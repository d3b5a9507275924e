#pragma once

#include <QString>

#include <optional>

#include "platform/ondevice/OnDeviceError.h"

// Why on-device live translation cannot prepare, start or translate. The description is the
// text the user is shown.
enum class AppleLiveTranslationError {
    unsupportedDevice,
    unsupportedSourceLanguage,
    unsupportedLanguagePair,
    incompatibleAudioFormat,
    sessionUnavailable,
    translationModelNotInstalled,
};

QString description(AppleLiveTranslationError error);

// The error as the value that travels through completions and events.
OnDeviceError toOnDeviceError(AppleLiveTranslationError error);

// The case an error value carries, when it is one of these.
std::optional<AppleLiveTranslationError> appleLiveTranslationError(const OnDeviceError &error);
