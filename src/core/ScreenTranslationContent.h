#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include "core/SScreenTranslationContentPoints.h"

// One recognised block of the backend's picture translation, carried as the backend wrote it.
struct ScreenTranslationContent {
    QString dst;
    qint64 lineCount = 0;
    QString pasteImg;
    QList<SScreenTranslationContentPoints> points;
    QString rect;
    QString src;

    static ScreenTranslationContent fromJson(const QJsonValue &value);
};
