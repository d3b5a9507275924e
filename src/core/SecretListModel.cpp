/*
 * Converts service entries between the backend's reply, the stored JSON and memory. Both readers
 * keep the received text in encryptedKey and derive key from it, while toJson() writes the
 * encrypted text back, so loading a stored entry rebuilds the plain key. Replies are read
 * leniently, stored entries strictly.
 */
#include "core/SecretListModel.h"

#include <QJsonArray>

#include "core/AESCode.h"
#include "core/JsonFields.h"

SecretListModel SecretListModel::fromReply(const QJsonValue &item) {
    const QJsonObject o = item.toObject();
    SecretListModel m;
    m.area = Lenient::string(o, QStringLiteral("area"));
    m.enName = Lenient::string(o, QStringLiteral("enName"));
    m.isHeight = int(Lenient::integer(o, QStringLiteral("isHeight")));
    m.name = Lenient::string(o, QStringLiteral("name"));
    m.platform = int(Lenient::integer(o, QStringLiteral("platform")));
    m.target = int(Lenient::integer(o, QStringLiteral("target")));
    m.local = int(Lenient::integer(o, QStringLiteral("local")));
    m.encryptedKey = Lenient::string(o, QStringLiteral("key"));
    m.key = AESCode::decrypt(m.encryptedKey);
    return m;
}

QList<SecretListModel> SecretListModel::listFromReply(const QJsonValue &result) {
    QList<SecretListModel> out;
    for (const QJsonValue &item : result.toArray())
        out.append(fromReply(item));
    return out;
}

QJsonObject SecretListModel::toJson() const {
    // The plain key is not consulted here: a change made to key alone is lost on storing, so
    // encryptedKey has to change with it.
    return {{"area", area}, {"enName", enName},     {"isHeight", isHeight}, {"key", encryptedKey},
            {"name", name}, {"platform", platform}, {"target", target},     {"local", local}};
}

std::optional<SecretListModel> SecretListModel::fromJson(const QJsonValue &value) {
    StrictReader r(value);
    SecretListModel m;
    m.area = r.string(QStringLiteral("area"));
    m.enName = r.string(QStringLiteral("enName"));
    m.isHeight = int(r.integer(QStringLiteral("isHeight")));
    m.encryptedKey = r.string(QStringLiteral("key"));
    m.name = r.string(QStringLiteral("name"));
    m.platform = int(r.integer(QStringLiteral("platform")));
    m.target = int(r.integer(QStringLiteral("target")));
    m.local = int(r.integer(QStringLiteral("local")));
    // One check after all the reads covers every field, so a single bad one rejects the entry
    // before anything is decrypted.
    if (!r.ok())
        return std::nullopt;
    m.key = AESCode::decrypt(m.encryptedKey);
    return m;
}

const TypedKey<QList<SecretListModel>> &SecretListModel::listKey() {
    // Built on the first call and shared from then on, so the returned reference stays valid.
    static const TypedKey<QList<SecretListModel>> k{QStringLiteral("secretList"), false,
                                                    QList<SecretListModel>{}};
    return k;
}
