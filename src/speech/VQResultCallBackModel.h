#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "speech/VQHeaderRequestModel.h"

// The records of a message from the real-time transcription service. Every field may be absent.

struct VQWordsCallBackModel {
    std::optional<QString> text;
    std::optional<qint64> startTime;
    std::optional<qint64> endTime;
};

struct VQStashCallBackModel {
    std::optional<qint64> sentenceId;
    std::optional<qint64> beginTime;
    std::optional<QString> text;
    std::optional<qint64> currentTime;
};

struct VQPayloadCallBackModel {
    std::optional<QString> sessionId; // "session_id"
    std::optional<qint64> index;
    std::optional<qint64> time;
    std::optional<qint64> beginTime; // "begin_time"
    std::optional<QString> result;
    std::optional<double> confidence;
    std::optional<QList<VQWordsCallBackModel>> words;
    std::optional<qint64> status;
    std::optional<VQStashCallBackModel> stashResult; // "stash_result"
};

struct VQResultCallBackModel {
    std::optional<VQHeaderRequestModel> header;
    std::optional<VQPayloadCallBackModel> payload;

    // None when the frame is not a JSON object or a present field has the wrong type.
    static std::optional<VQResultCallBackModel> decode(const QByteArray &frame);
};
