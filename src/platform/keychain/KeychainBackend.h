#pragma once

#include <QString>

#include <optional>

// The Secret Service behind Keychain. It lives in an engine library
// (velqo_platform_keychain_engine, with libsecret and the GLib stack it brings) that Keychain
// loads when a secret is first stored, read or removed: a start that touches no secret never
// maps it. Its calls block; Keychain makes them on its worker thread.
class KeychainBackend {
public:
    // The library and its factory: KeychainBackend *create().
    static constexpr const char *libraryName = "velqo_platform_keychain_engine";
    static constexpr const char *factoryName = "velqoCreateKeychainBackend";
    using Factory = KeychainBackend *(*)();

    virtual ~KeychainBackend() = default;
    virtual bool store(const QString &account, const QString &secret) = 0;
    virtual std::optional<QString> read(const QString &account) = 0;
    virtual bool remove(const QString &account) = 0;
};
