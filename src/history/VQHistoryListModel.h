#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

#include "core/TypedKey.h"
#include "history/VQTranslationHistoryDetailsModel.h"

// One saved session: written by the live pages into the per-user saved-session list, and
// made from database sessions by the history panel, so every history page shows one model.
struct VQHistoryListModel {
    double timeStr = 0; // seconds since 1970 when last saved
    QString title;
    QString time;     // the same moment, "yyyy-MM-dd HH:mm:ss"
    QString fileName; // base name of the session's recording; identifies the entry
    qint64 index = 0;
    qint64 type = 0; // 0 live subtitles and speech recognition, 2 headphones, 19 interview, 22 meeting
    QList<VQTranslationHistoryDetailsModel> models;

    bool operator==(const VQHistoryListModel &) const = default;

    QJsonObject toJson() const;
    // Strict: all seven members required, every row strict too.
    static std::optional<VQHistoryListModel> fromJson(const QJsonValue &value);

    // "historys" + userId, default the empty list. Read and write it through SavedSessionList,
    // which decodes entry by entry and never loses what it cannot read.
    static const TypedKey<QList<VQHistoryListModel>> &key();
};
