#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

#include "history/TranslationHistoryDetailsCommnetModel.h"

// One subtitle row of a saved session. The JSON keys are the field names as written here,
// misspellings included: they are the stored form. Start new rows from makeDefault().
struct VQTranslationHistoryDetailsModel {
    QString time; // "yyyy-MM-dd HH:mm:ss"; makeDefault() sets the current time
    double timeStr = 0;
    QString sourceText;
    QString resultText;
    QString sourceColor = QStringLiteral("#f9f9f9");
    QString resultColor = QStringLiteral("#f9f9f9");
    QString imgage;
    QString imgage1;
    qint64 font = 14;
    bool isPIP = false;
    bool isComment = false;
    QList<TranslationHistoryDetailsCommnetModel> commentList;
    std::optional<qint64> segId; // rows made from the database carry its streamID
    qint64 index = 0;
    qint64 surperIndex = 0;
    bool isCollect = false;
    bool isMine = true;
    bool isOne = true;

    bool operator==(const VQTranslationHistoryDetailsModel &) const = default;

    // A new row made now: the way every page starts a row before setting its texts.
    static VQTranslationHistoryDetailsModel makeDefault();

    // "segId" is written only when present.
    QJsonObject toJson() const;
    // Strict: every member but "segId" required with the right JSON type; "segId" may be
    // missing or null (both absent).
    static std::optional<VQTranslationHistoryDetailsModel> fromJson(const QJsonValue &value);
};
