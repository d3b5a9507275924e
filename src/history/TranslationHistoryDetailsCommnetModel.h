#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One comment on a subtitle row (kept in the stored form; nothing adds one yet).
struct TranslationHistoryDetailsCommnetModel {
    QString commentText;
    QString timeText;
    qint64 index = 0;

    bool operator==(const TranslationHistoryDetailsCommnetModel &) const = default;

    QJsonObject toJson() const;
    // Strict: all three members required.
    static std::optional<TranslationHistoryDetailsCommnetModel> fromJson(const QJsonValue &value);
};
