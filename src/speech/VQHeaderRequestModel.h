#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The header of every message of the real-time transcription protocol.
struct VQHeaderRequestModel {
    QString appkey;
    QString messageId; // "message_id"
    QString taskId;    // "task_id"
    QString nameSpace; // "namespace"
    QString name;

    // The defaults a message's fields replace: the configured application key, fresh ids (uuidHexString),
    // "SpeechTranscriber" and "StartTranscription".
    static VQHeaderRequestModel defaults();
    QJsonObject toJson() const;
    // Fields of `o` over the defaults; none when a field has the wrong type.
    static std::optional<VQHeaderRequestModel> fromJson(const QJsonObject &o);
};
