#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

// Encoding of a value stored under a typed key. Flags, integers, numbers and texts are plain
// JSON values; a record R provides `QJsonObject toJson() const` and
// `static std::optional<R> fromJson(const QJsonValue &)` (strict: every member required);
// a list of records is a JSON array, read whole and failing whole.
template <typename T, typename = void> struct JsonCodec {
    static QJsonValue encode(const T &v) { return v.toJson(); }
    static std::optional<T> decode(const QJsonValue &j) { return T::fromJson(j); }
};

template <> struct JsonCodec<bool> {
    static QJsonValue encode(bool v) { return v; }
    static std::optional<bool> decode(const QJsonValue &j) {
        if (j.isBool())
            return j.toBool();
        return std::nullopt;
    }
};

template <typename T>
struct JsonCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static QJsonValue encode(T v) { return qint64(v); }
    static std::optional<T> decode(const QJsonValue &j) {
        if (!j.isDouble())
            return std::nullopt;
        const double d = j.toDouble();
        if (d != double(qint64(d)))
            return std::nullopt;
        return T(qint64(d));
    }
};

template <> struct JsonCodec<double> {
    static QJsonValue encode(double v) { return v; }
    static std::optional<double> decode(const QJsonValue &j) {
        if (j.isDouble())
            return j.toDouble();
        return std::nullopt;
    }
};

template <> struct JsonCodec<QString> {
    static QJsonValue encode(const QString &v) { return v; }
    static std::optional<QString> decode(const QJsonValue &j) {
        if (j.isString())
            return j.toString();
        return std::nullopt;
    }
};

template <typename E> struct JsonCodec<QList<E>> {
    static QJsonValue encode(const QList<E> &list) {
        QJsonArray a;
        for (const E &e : list)
            a.append(JsonCodec<E>::encode(e));
        return a;
    }
    static std::optional<QList<E>> decode(const QJsonValue &j) {
        if (!j.isArray())
            return std::nullopt;
        QList<E> out;
        for (const QJsonValue &v : j.toArray()) {
            auto e = JsonCodec<E>::decode(v);
            if (!e)
                return std::nullopt;
            out.append(*e);
        }
        return out;
    }
};

// A user-defaults key with a value type and a default (nullopt for an optional key).
// A per-user key is its prefix followed directly by the stored profile's userId, rebuilt at
// every access; while signed out it is the bare prefix.
template <typename T> struct TypedKey {
    QString prefix;
    bool perUser = false;
    std::optional<T> defaultValue = std::nullopt;

    QString key() const;
};

// Prefix + the stored profile's userId ("" while signed out). Never cached.
QString perUserKey(const QString &prefix);

template <typename T> QString TypedKey<T>::key() const {
    return perUser ? perUserKey(prefix) : prefix;
}
