#pragma once

#include <QString>
#include <QStringList>

// Which recognition packs read which language, and where the packs live.
class OcrLanguages {
public:
    // The packs ("eng", "chi_sim+eng" …) for a recognition language code ("en-US", "zh-Hans",
    // "ja-JP" …). Scripts other than Latin add English, since their screens carry English words
    // too; an unknown code reads simplified Chinese and English.
    static QString packsFor(const QString &languageCode);

    // The folder holding the packs: $TESSDATA_PREFIX when set, else the system's folder.
    static QString dataPath();

    // The packs of a "+"-joined list that have no file in dataDir.
    static QStringList missingPacks(const QString &packs, const QString &dataDir);
};
