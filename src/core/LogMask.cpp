/*
 * Walks maps, lists and JSON values recursively and swaps the value of each secret-named member
 * for asterisks. The name test runs before any descent, so a nested record under a secret name is
 * replaced whole. The QVariant overload dispatches on the held type and hands strings and JSON
 * types to the QJsonValue overload, which keeps the rule for JSON inside text in one place. The
 * describe overloads mask first and render afterwards, and maskUrl applies the same name test to
 * query items.
 */
#include "core/LogMask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

const QString &LogMask::masked() {
    static const QString stars = QStringLiteral("******");
    return stars;
}

bool LogMask::isSecretName(const QString &name) {
    static const QLatin1String parts[] = {QLatin1String("password"), QLatin1String("token"),
                                          QLatin1String("key"), QLatin1String("code"),
                                          QLatin1String("validate")};
    if (name.compare(QLatin1String("authorization"), Qt::CaseInsensitive) == 0)
        return true;
    // A substring is enough, so the match is wide: "asr_key" is masked, but so is "keyboard".
    for (const QLatin1String &p : parts) {
        if (name.contains(p, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QJsonValue LogMask::mask(const QJsonValue &value) {
    if (value.isObject()) {
        QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = isSecretName(it.key()) ? QJsonValue(masked()) : mask(it.value());
        return o;
    }
    if (value.isArray()) {
        QJsonArray a = value.toArray();
        // The explicit QJsonValue turns the array's element reference into a plain value, which
        // selects the JSON overload of mask().
        for (auto it = a.begin(); it != a.end(); ++it)
            *it = mask(QJsonValue(*it));
        return a;
    }
    if (value.isString()) {
        // Some replies carry their record as JSON text ("result": "{\"asr_key\": …}").
        const QString text = value.toString().trimmed();
        // The first character is a cheap filter that spares ordinary text a parse.
        if (text.startsWith(QLatin1Char('{')) || text.startsWith(QLatin1Char('['))) {
            const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
            if (doc.isObject() || doc.isArray()) {
                // The parsed text goes back through mask(), so JSON text nested inside JSON text
                // is handled too. The result is still a string, but its spacing and member order
                // can differ from the input.
                const QJsonValue inner =
                    mask(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
                const QJsonDocument out =
                    inner.isObject() ? QJsonDocument(inner.toObject()) : QJsonDocument(inner.toArray());
                return QString::fromUtf8(out.toJson(QJsonDocument::Compact));
            }
        }
    }
    return value;
}

QVariant LogMask::mask(const QVariant &value) {
    if (value.typeId() == QMetaType::QVariantMap)
        return mask(value.toMap());
    if (value.typeId() == QMetaType::QVariantHash) {
        QVariantHash h = value.toHash();
        for (auto it = h.begin(); it != h.end(); ++it)
            it.value() = isSecretName(it.key()) ? QVariant(masked()) : mask(it.value());
        return h;
    }
    // A QStringList is widened so that each text gets the embedded-JSON check; it comes back as a
    // QVariantList.
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        QVariantList l = value.toList();
        for (QVariant &v : l)
            v = mask(v);
        return l;
    }
    if (value.typeId() == QMetaType::QString)
        return mask(QJsonValue(value.toString())).toString();
    if (value.typeId() == QMetaType::QJsonValue)
        return mask(value.toJsonValue());
    if (value.typeId() == QMetaType::QJsonObject)
        return mask(QJsonValue(value.toJsonObject()));
    if (value.typeId() == QMetaType::QJsonArray)
        return mask(QJsonValue(value.toJsonArray()));
    return value;
}

QVariantMap LogMask::mask(const QVariantMap &map) {
    QVariantMap out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key(), isSecretName(it.key()) ? QVariant(masked()) : mask(it.value()));
    return out;
}

QString LogMask::maskUrl(const QString &address) {
    QUrl url(address);
    if (!url.hasQuery())
        return address;
    // Splitting the encoded form keeps a %26 inside a value from being taken for a separator.
    QStringList items = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
    for (QString &item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString name = QUrl::fromPercentEncoding(item.left(eq < 0 ? item.size() : eq).toUtf8());
        // An item without '=' has no value to hide and is kept: "a=1&token=abc" becomes
        // "a=1&token=******".
        if (eq >= 0 && isSecretName(name))
            item = item.left(eq + 1) + masked();
    }
    url.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

QString LogMask::describe(const QVariantMap &map) {
    return QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(mask(map))).toJson(QJsonDocument::Compact));
}

QString LogMask::describe(const QJsonValue &value) {
    const QJsonValue m = mask(value);
    if (m.isObject())
        return QString::fromUtf8(QJsonDocument(m.toObject()).toJson(QJsonDocument::Indented)).trimmed();
    if (m.isArray())
        return QString::fromUtf8(QJsonDocument(m.toArray()).toJson(QJsonDocument::Indented)).trimmed();
    if (m.isUndefined())
        return QStringLiteral("unknown");
    // A bare value: render it inside an array and strip the brackets.
    const QByteArray a = QJsonDocument(QJsonArray{m}).toJson(QJsonDocument::Compact);
    // For the text hi the array renders as ["hi"], and cutting the first and last byte leaves "hi"
    // with its quotes.
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}
