/*
 * Value type for one settings record: toJson() and fromJson() carry it to and from storage, and
 * key() ties the storage name to this type.
 */
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

#include "core/TypedKey.h"

// The interview assistant's settings, stored whole under "aiInterviewSetModel".
struct AIInterviewModel {
    QString positioname;
    int modelType = 0;
    int antoAnswerType = 0;
    int generateAnswerType = 0;

    QJsonObject toJson() const;
    static std::optional<AIInterviewModel> fromJson(const QJsonValue &value);
    // Compares member by member, so a field added later is included by itself.
    bool operator==(const AIInterviewModel &) const = default;

    static const TypedKey<AIInterviewModel> &key(); // optional
};
