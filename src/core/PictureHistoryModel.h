#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

#include "core/TypedKey.h"

// One translated picture; the per-user list under "imageHistorys" + userId, oldest first.
struct PictureHistoryModel {
    double timeStr = 0; // seconds since 1970
    QString title;      // the decimal text of timeStr
    QString time;       // "yyyy-MM-dd HH:mm:ss"
    QString oldImgage;  // the source picture, Base64
    QString newImgage;  // the translated picture, Base64
    QString sourceText;
    QString resultText;
    QString form; // source language name
    QString to;   // target language name

    QJsonObject toJson() const;
    static std::optional<PictureHistoryModel> fromJson(const QJsonValue &value);
    bool operator==(const PictureHistoryModel &) const = default;

    // Per user; an empty list when nothing usable is stored.
    static const TypedKey<QList<PictureHistoryModel>> &key();
};
