#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

#include "speech/VQHeaderRequestModel.h"
#include "speech/VQSocketCallBackStyle.h"

// The options of StartTranscription: intermediate results, punctuation and inverse text
// normalisation, all on.
struct VQPayloadRequestModel {
    bool enableIntermediateResult = true;
    bool enablePunctuationPrediction = true;
    bool enableInverseTextNormalization = true;

    QJsonObject toJson() const;
};

// An instruction to the real-time transcription service, sent as one text frame.
struct VQInstructionRequestModel {
    VQHeaderRequestModel header;
    std::optional<VQPayloadRequestModel> payload; // StartTranscription only

    // The instruction `name` for the application key, with fresh ids.
    static VQInstructionRequestModel make(const QString &appKey, VQSocketCallBackStyle name);

    QJsonObject toJson() const;
    QByteArray toFrame() const;
};
