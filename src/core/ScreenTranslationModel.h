#pragma once

#include <QImage>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "core/ScreenTranslationContent.h"

// The "data" object of a picture-translation reply (POST /api/Translation/BaiduTanslation):
// the translated picture and the recognised text. Read leniently: missing or mistyped members
// give their defaults, and nothing is ever rejected.
struct ScreenTranslationModel {
    QList<ScreenTranslationContent> content;
    QString from;
    QString pasteImg; // the translated picture's file bytes in Base64
    QString sumDst;
    QString sumSrc;
    QString to;

    static ScreenTranslationModel fromJson(const QJsonValue &data);

    // The file bytes held in pasteImg as they came; empty when it is no strict Base64.
    QByteArray pastedBytes() const;
    // The picture held in pasteImg; null when there is none or it does not decode.
    QImage pastedImage() const;
};
