/*
 * Turns a reply envelope into entries ready for storing, with the envelope's flag stamped on each.
 */
#include "home/HomeStartupReplies.h"

#include <QJsonObject>

int HomeStartupReplies::localFlag(const QJsonValue &envelope) {
    const QJsonValue local = envelope.toObject().value(QStringLiteral("local"));
    // A string such as "1" is not converted and counts as 0, as does a fraction such as 1.5.
    return local.isDouble() ? local.toInt() : 0;
}

QList<SecretListModel> HomeStartupReplies::serviceEntries(const QJsonValue &envelope) {
    const int local = localFlag(envelope);
    QList<SecretListModel> entries =
        SecretListModel::listFromReply(envelope.toObject().value(QStringLiteral("result")));
    for (SecretListModel &entry : entries) {
        if (entry.isHeight == 1)
            entry.name = local != 0 ? kHongKongNodeName : kMainlandNodeName;
        entry.local = local;
    }
    return entries;
}
