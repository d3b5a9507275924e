#pragma once

#include "platform/keychain/KeychainBackend.h"

// The desktop's Secret Service through libsecret, under the schema "org.velqo.Velqo.Password"
// (attributes service = "Velqo", account). Failures are logged without the secret.
class SecretServiceBackend : public KeychainBackend {
public:
    bool store(const QString &account, const QString &secret) override;
    std::optional<QString> read(const QString &account) override;
    bool remove(const QString &account) override;
};
