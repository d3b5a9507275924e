#pragma once

#include <QString>

#include <optional>

#include "speech/VQTranslateResultItem.h"

// One text frame of the streaming speech translation service.
struct VQYDTranslateSuperSocketItem {
    std::optional<VQTranslateResultItem> result;
    QString errorCode = QStringLiteral("0");
    QString action;

    // None when the frame is not a JSON object; members are read leniently.
    static std::optional<VQYDTranslateSuperSocketItem> decode(const QByteArray &frame);
};
