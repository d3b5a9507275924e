/*
 * Carries either outcome of an operation in one object; the implicit constructors let a function
 * return a T or an OnDeviceError directly.
 */
#pragma once

#include <optional>
#include <utility>

#include "platform/ondevice/OnDeviceError.h"

// A value or the error that took its place.
template <typename T> class OnDeviceResult {
public:
    OnDeviceResult(T value)
        : m_value(std::move(value)) {}
    OnDeviceResult(OnDeviceError error)
        : m_error(std::move(error)) {}

    bool ok() const { return m_value.has_value(); }
    // Requires ok(): reading an absent value is undefined.
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const OnDeviceError &error() const { return m_error; }

private:
    std::optional<T> m_value;
    OnDeviceError m_error;
};
