#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/TypedKey.h"

// One language offered by the backend: originalKey is the recognition-side code,
// translationKey the translation-side code.
struct LanguageListModel {
    QString firstLetters;
    QString name;
    QString originalKey;
    QString translationKey;

    // From an item of GET /api/language/getlist; lenient, never fails.
    static LanguageListModel fromReply(const QJsonValue &item);

    QJsonObject toJson() const;
    static std::optional<LanguageListModel> fromJson(const QJsonValue &value);

    // The optional key of one page's language choice; name is one of keyNames().
    static TypedKey<LanguageListModel> key(const QString &name);
    // "meetingLeftLanguage", "ejLeftModel", "leftTcHModel" … every language-choice key.
    static const QStringList &keyNames();
};
