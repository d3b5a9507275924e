#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include "core/SecretListModel.h"

// How the home page's start-up replies become stored data. Plain rules, no widgets.
class HomeStartupReplies {
public:
    static inline const QString kMainlandNodeName = QStringLiteral("中国大陆通用节点");
    static inline const QString kHongKongNodeName = QStringLiteral("港澳台通用节点");

    // The envelope's own top-level "local" as an integer; 0 when absent or not a number.
    static int localFlag(const QJsonValue &envelope);

    // The service entries of a GetDefaultList reply, in reply order: every entry with isHeight 1
    // is named after the local flag (not 0: Hong Kong, Macao and Taiwan; 0: mainland China),
    // and every entry carries the flag as its local. Keys stay as received (encrypted).
    static QList<SecretListModel> serviceEntries(const QJsonValue &envelope);
};
