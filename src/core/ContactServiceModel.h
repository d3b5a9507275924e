#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

// One customer-service contact entry of GET /api/LinkUs. Read leniently: never fails.
struct ContactServiceModel {
    qint64 chatType = 0;
    QString icon;
    qint64 id = 0;
    bool isPic = false;
    QString title;
    qint64 type = 0;
    QString value;

    static ContactServiceModel fromReply(const QJsonValue &element);
    // The entries of type 2 from a reply's "result", in reply order (not a list: none).
    static QList<ContactServiceModel> serviceEntries(const QJsonValue &result);
};
