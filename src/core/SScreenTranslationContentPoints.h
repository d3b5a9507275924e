#pragma once

#include <QJsonValue>

// One corner point of a recognised block of the backend's picture translation.
struct SScreenTranslationContentPoints {
    qint64 x = 0;
    qint64 y = 0;

    static SScreenTranslationContentPoints fromJson(const QJsonValue &value);
};
