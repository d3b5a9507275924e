/*
 * Builds an instruction with its own message and task ids and serialises it, through nested
 * toJson() calls, to compact JSON.
 */
#include "speech/VQInstructionRequestModel.h"

#include <QJsonDocument>

#include "core/GlobalFunctions.h"

QJsonObject VQPayloadRequestModel::toJson() const {
    return {{"enable_intermediate_result", enableIntermediateResult},
            {"enable_punctuation_prediction", enablePunctuationPrediction},
            {"enable_inverse_text_normalization", enableInverseTextNormalization}};
}

VQInstructionRequestModel VQInstructionRequestModel::make(const QString &appKey, VQSocketCallBackStyle name) {
    VQInstructionRequestModel m;
    m.header = {appKey, uuidHexString(), uuidHexString(), QStringLiteral("SpeechTranscriber"),
                messageName(name)};
    // A payload is created, with its default options, for this instruction alone; the optional
    // stays empty for the others.
    if (name == VQSocketCallBackStyle::StartTranscription)
        m.payload = VQPayloadRequestModel{};
    return m;
}

QJsonObject VQInstructionRequestModel::toJson() const {
    QJsonObject o{{"header", header.toJson()}};
    // An empty payload leaves the key out altogether, so StopTranscription is sent with just a
    // header, not with "payload": null.
    if (payload)
        o.insert("payload", payload->toJson());
    return o;
}

QByteArray VQInstructionRequestModel::toFrame() const {
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}
