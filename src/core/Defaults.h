#pragma once

#include "core/TypedKey.h"
#include "platform/defaults/UserDefaults.h"

// Typed access to the user defaults. A read yields the stored value when it decodes, else
// the key's default (nullopt for an optional key). Main thread only.
namespace Defaults {

template <typename T> std::optional<T> get(const TypedKey<T> &k) {
    const QJsonValue stored = UserDefaults::standard().value(k.key());
    if (!stored.isUndefined()) {
        if (auto v = JsonCodec<T>::decode(stored))
            return v;
    }
    return k.defaultValue;
}

// For keys that have a default: the stored value or that default.
template <typename T> T value(const TypedKey<T> &k) {
    return get(k).value_or(k.defaultValue.value_or(T{}));
}

template <typename T> void set(const TypedKey<T> &k, const T &v) {
    UserDefaults::standard().setValue(k.key(), JsonCodec<T>::encode(v));
}

// The one save for optional values: a present value is written, an absent one removes the key.
template <typename T> void saveTyped(const TypedKey<T> &k, const std::optional<T> &v) {
    if (v)
        set(k, *v);
    else
        UserDefaults::standard().remove(k.key());
}

} // namespace Defaults
