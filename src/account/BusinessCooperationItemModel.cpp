/*
 * Turns the JSON of a configuration reply into plain value structs: listFromReply walks the array
 * and passes each element to fromReply, keeping the order.
 */
#include "account/BusinessCooperationItemModel.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/JsonFields.h"

BusinessCooperationItemModel BusinessCooperationItemModel::fromReply(const QJsonValue &item) {
    // An element that is not an object becomes an empty one here, so it still yields an entry and
    // the entries after it keep their positions, which BusinessCooperationVC::fillRows relies on.
    const QJsonObject o = item.toObject();
    BusinessCooperationItemModel m;
    m.code = Lenient::string(o, QStringLiteral("code"));
    m.id = Lenient::integer(o, QStringLiteral("id"));
    m.imageUrl = Lenient::string(o, QStringLiteral("imageUrl"));
    m.key = Lenient::string(o, QStringLiteral("key"));
    m.parentId = Lenient::integer(o, QStringLiteral("parentId"));
    m.platform = Lenient::integer(o, QStringLiteral("platform"));
    m.title = Lenient::string(o, QStringLiteral("title"));
    m.value = Lenient::string(o, QStringLiteral("value"));
    return m;
}

QList<BusinessCooperationItemModel> BusinessCooperationItemModel::listFromReply(const QJsonValue &result) {
    QList<BusinessCooperationItemModel> list;
    for (const QJsonValue &item : result.toArray())
        list.append(fromReply(item));
    return list;
}
