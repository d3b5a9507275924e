#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The JSON object the AI chat service sends instead of a stream when it refuses a question.
struct StreamErrorResponse {
    std::optional<QString> result;
    bool isSucceed = false;
    QString message;
    std::optional<qint64> local;

    // Absent unless text is one JSON object with a boolean "isSucceed" and a string "message".
    static std::optional<StreamErrorResponse> decode(const QByteArray &text);
    QJsonObject toJson() const;
};
