/*
 * Reads banner entries from JSON into plain structs, field by field.
 */
#include "home/HomeBannerModel.h"

#include <QJsonArray>

#include "core/JsonFields.h"

HomeBannerModel HomeBannerModel::fromReply(const QJsonValue &item) {
    // toObject gives an empty object for a value of another type, so such an element still yields
    // an entry.
    const QJsonObject o = item.toObject();
    HomeBannerModel m;
    m.address = Lenient::string(o, QStringLiteral("address"));
    m.bannerUrl = Lenient::string(o, QStringLiteral("bannerUrl"));
    m.name = Lenient::string(o, QStringLiteral("name"));
    m.type = int(Lenient::integer(o, QStringLiteral("type")));
    return m;
}

QList<HomeBannerModel> HomeBannerModel::listFromReply(const QJsonValue &result) {
    QList<HomeBannerModel> out;
    // No element is dropped, so list positions match the reply's.
    for (const QJsonValue &item : result.toArray())
        out.append(fromReply(item));
    return out;
}
