/*
 * Turns one service frame into a text and a final flag without failing; an unparsable frame yields
 * the defaults, an empty final text.
 */
#include "speech/KzrFrame.h"

#include <QJsonDocument>
#include <QJsonObject>

KzrFrame KzrFrame::parse(const QString &frame) {
    const QJsonDocument doc = QJsonDocument::fromJson(frame.toUtf8());
    if (!doc.isObject())
        return {};
    const QJsonObject o = doc.object();
    const QJsonValue type = o.value(QLatin1String("type"));
    // The string "1" is not a JSON number, so it counts as final.
    const bool partial = type.isDouble() && type.toDouble() == 1.0;
    return {o.value(QLatin1String("text")).toString(), !partial};
}
