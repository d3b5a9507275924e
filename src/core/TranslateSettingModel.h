#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

#include "core/TypedKey.h"

// Display options of the floating subtitle window, stored per user under "translateSetting" + userId.
struct TranslateSettingModel {
    bool isMicRelay = false;
    int fontSize = 12;
    int isShowBilingual = 2; // 0 translation only, 1 source only, 2 both
    QString backgroundColor = QStringLiteral("#1D1E1F");
    QString originalTextColor = QStringLiteral("#DEDEDE");
    QString translationTextColor = QStringLiteral("#DEDEDE");
    int subtitleLines = 1;

    QJsonObject toJson() const;
    static std::optional<TranslateSettingModel> fromJson(const QJsonValue &value);
    bool operator==(const TranslateSettingModel &) const = default;

    static TranslateSettingModel defaultModel() { return {}; }
    static const TypedKey<TranslateSettingModel> &key(); // per user, optional
};
