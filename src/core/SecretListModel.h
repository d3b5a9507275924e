#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

#include "core/TypedKey.h"

// One speech or translation service entry from /api/SecretKey/GetDefaultList or GetList.
// "key" arrives AES-encrypted; the stored form keeps it that way (encryptedKey) and the plain
// key exists only in memory.
struct SecretListModel {
    QString area;
    QString enName;
    int isHeight = 0;
    QString key; // decrypted; "" when missing or undecryptable
    QString name;
    int platform = 0;
    int target = 0;
    int local = 0;
    QString encryptedKey; // "key" exactly as received

    // From an item of the reply's "result" array; lenient, never fails.
    static SecretListModel fromReply(const QJsonValue &item);
    // Every item of a "result" array (anything else gives an empty list).
    static QList<SecretListModel> listFromReply(const QJsonValue &result);

    // Stored form: "key" holds encryptedKey, never the plain key.
    QJsonObject toJson() const;
    static std::optional<SecretListModel> fromJson(const QJsonValue &value);

    bool operator==(const SecretListModel &) const = default;

    static const TypedKey<QList<SecretListModel>> &listKey(); // "secretList", default empty
};
