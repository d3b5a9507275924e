#pragma once

#include <QList>
#include <QString>

// One language offered for on-device translation.
struct AppleTranslationLanguage {
    // For recognition: a transcriber locale in the source list; the translation identifier
    // in the target list.
    QString originalIdentifier;
    // The minimal language identifier used for translation.
    QString translationIdentifier;
    // The name shown in the pop-ups.
    QString displayName;

    bool operator==(const AppleTranslationLanguage &) const = default;

    // Sorts ascending by displayName, the way the user's locale orders names, digits by value.
    static void sortByDisplayName(QList<AppleTranslationLanguage> &languages);
};
