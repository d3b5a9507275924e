#pragma once

#include <QString>

#include <optional>
#include <utility>

// The outcome of one call to the sound server: code 0 is success, anything else a PulseAudio
// error code (PA_ERR_*) with a readable description.
struct AudioStatus {
    int code = 0;
    QString description;

    bool ok() const { return code == 0; }

    static AudioStatus success() { return {}; }
    // A PulseAudio error code with the library's own wording.
    static AudioStatus fromPulse(int code);
    // A call that did not finish within its time limit.
    static AudioStatus timedOut(const QString &what);
};

// A value from the sound server, or the status that explains why there is none.
template <typename T> struct AudioResult {
    std::optional<T> value;
    AudioStatus status;

    AudioResult(T v)
        : value(std::move(v)) {}
    AudioResult(AudioStatus failure)
        : status(std::move(failure)) {}

    explicit operator bool() const { return value.has_value(); }
    const T &operator*() const { return *value; }
    const T *operator->() const { return &*value; }
};
