#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

// One banner of the home page, from GET /api/banner/getlist. Read leniently: a missing text is
// "", a missing type 0.
struct HomeBannerModel {
    QString address;   // opened by a click on types 1 and 2
    QString bannerUrl; // the banner's picture
    QString name;
    int type = 0;

    static HomeBannerModel fromReply(const QJsonValue &item);
    // Every element of a "result" array, in order; anything but an array gives an empty list.
    static QList<HomeBannerModel> listFromReply(const QJsonValue &result);

    bool operator==(const HomeBannerModel &) const = default;
};
