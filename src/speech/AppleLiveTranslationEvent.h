#pragma once

#include <QString>

#include "platform/ondevice/OnDeviceError.h"

// What the on-device live translation service reports while it runs.
struct AppleLiveTranslationEvent {
    enum class Kind {
        recognized, // source: the recognised text of one result; isFinal: the result is final
        translated, // source: the text translated, target: its translation
        failed,     // error: a failure while running (never a cancellation)
    };

    Kind kind = Kind::recognized;
    QString source;
    QString target;
    bool isFinal = false;
    OnDeviceError error;

    static AppleLiveTranslationEvent recognized(const QString &source, bool isFinal) {
        return {Kind::recognized, source, {}, isFinal, {}};
    }
    static AppleLiveTranslationEvent translated(const QString &source, const QString &target, bool isFinal) {
        return {Kind::translated, source, target, isFinal, {}};
    }
    static AppleLiveTranslationEvent failed(const OnDeviceError &error) {
        return {Kind::failed, {}, {}, false, error};
    }
};
