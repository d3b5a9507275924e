#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

// One entry of the backend's contact configuration (code "CONTACT"). Read leniently.
struct BusinessCooperationItemModel {
    QString code;
    qint64 id = 0;
    QString imageUrl;
    QString key;
    qint64 parentId = 0;
    qint64 platform = 0;
    QString title;
    QString value;

    static BusinessCooperationItemModel fromReply(const QJsonValue &item);
    // Every entry of a "result" list; anything but a list gives none.
    static QList<BusinessCooperationItemModel> listFromReply(const QJsonValue &result);
};
