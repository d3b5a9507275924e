/*
 * Turns the elements of a reply's list into contact entries, reading field by field, and filters
 * them by type.
 */
#include "core/ContactServiceModel.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/JsonFields.h"

ContactServiceModel ContactServiceModel::fromReply(const QJsonValue &element) {
    // An element that is not an object becomes an empty one here, so its fields are read as
    // missing.
    const QJsonObject o = element.toObject();
    ContactServiceModel m;
    m.chatType = Lenient::integer(o, QStringLiteral("chatType"));
    m.icon = Lenient::string(o, QStringLiteral("icon"));
    m.id = Lenient::integer(o, QStringLiteral("id"));
    m.isPic = Lenient::flag(o, QStringLiteral("isPic"));
    m.title = Lenient::string(o, QStringLiteral("title"));
    m.type = Lenient::integer(o, QStringLiteral("type"));
    m.value = Lenient::string(o, QStringLiteral("value"));
    return m;
}

QList<ContactServiceModel> ContactServiceModel::serviceEntries(const QJsonValue &result) {
    QList<ContactServiceModel> out;
    // toArray() gives an empty list for any other kind of value, so the loop then does not run.
    for (const QJsonValue &v : result.toArray()) {
        ContactServiceModel m = fromReply(v);
        if (m.type == 2)
            out.append(m);
    }
    return out;
}
