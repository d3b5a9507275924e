/*
 * Turns PulseAudio failures into AudioStatus values. Code 0 would read as success through ok(), so
 * both functions return a nonzero code.
 */
#include "platform/audio/AudioStatus.h"

#include <pulse/def.h>
#include <pulse/error.h>

AudioStatus AudioStatus::fromPulse(int code) {
    if (code == PA_OK)
        code = PA_ERR_UNKNOWN; // a failure whose reason the library did not record
    const char *text = pa_strerror(code);
    return {code, text ? QString::fromUtf8(text) : QStringLiteral("error %1").arg(code)};
}

AudioStatus AudioStatus::timedOut(const QString &what) {
    return {PA_ERR_TIMEOUT, QStringLiteral("%1: the sound server did not answer in time").arg(what)};
}
