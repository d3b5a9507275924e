/*
 * Saves list entries that no longer decode by copying them to a side key before the list is
 * rewritten. keepFrom joins the two steps: of picks out the bad values and keep merges them into
 * those already set aside.
 */
#include "core/UnreadableValues.h"

#include "platform/log/LogPrint.h"
#include "platform/defaults/UserDefaults.h"

QJsonArray UnreadableValues::of(const QJsonValue &stored, const Decodes &decodes) {
    if (stored.isUndefined() || stored.isNull())
        return {};
    // A stored value that is no list is wrapped as a single entry without asking decodes.
    if (!stored.isArray())
        return QJsonArray{stored};
    QJsonArray bad;
    for (const QJsonValue &v : stored.toArray()) {
        if (!decodes(v))
            bad.append(v);
    }
    return bad;
}

int UnreadableValues::keep(const QString &sideKey, const QJsonArray &values) {
    if (values.isEmpty())
        return 0;
    QJsonArray kept = UserDefaults::standard().value(sideKey).toArray();
    int added = 0;
    for (const QJsonValue &v : values) {
        // kept grows during the loop, so repeats within values are caught too: with [1] kept,
        // adding [1, 2, 2] appends one 2 and returns 1.
        if (!kept.contains(v)) {
            kept.append(v);
            ++added;
        }
    }
    // A repeated call with the same values writes and logs nothing.
    if (added > 0) {
        UserDefaults::standard().setValue(sideKey, kept);
        logPrint(QStringLiteral("%1 条无法读取的记录已另存于 %2").arg(added).arg(sideKey));
    }
    return added;
}

int UnreadableValues::keepFrom(const QString &key, const Decodes &decodes) {
    return keep(sideKey(key), of(UserDefaults::standard().value(key), decodes));
}
