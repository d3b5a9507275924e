#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

#include "core/TypedKey.h"

// A user's latest document translation: one record under "docmentHistorys" + userId.
struct DocumentTranslationModel {
    double timeStr = 0; // upload moment, seconds since 1970
    QString title;      // the document's file name
    QString time;       // "yyyy-MM-dd HH:mm:ss"
    QString fileName;
    int index = 0;
    QString form;          // source language name
    QString to;            // target language name
    QString price;         // the status reply's "price", carried along
    QString status;        // "0" at upload, then the document service's status
    QString orginPath;     // the translation task's identifier
    QString translatePath; // the result link

    QJsonObject toJson() const;
    static std::optional<DocumentTranslationModel> fromJson(const QJsonValue &value);
    bool operator==(const DocumentTranslationModel &) const = default;

    static const TypedKey<DocumentTranslationModel> &key(); // per user, optional
};
