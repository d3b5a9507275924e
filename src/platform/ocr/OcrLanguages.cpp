/*
 * Maps a language code to Tesseract pack names, picks the data folder and checks which pack files
 * it lacks. packsFor() yields the "+"-joined form that missingPacks() splits again.
 */
#include "platform/ocr/OcrLanguages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

QString OcrLanguages::packsFor(const QString &languageCode) {
    static const QHash<QString, QString> packs = {
        {"en-US", "eng"},
        {"ja-JP", "jpn+eng"},
        {"ko-KR", "kor+eng"},
        {"fr-FR", "fra"},
        {"it-IT", "ita"},
        {"de-DE", "deu"},
        {"es-ES", "spa"},
        {"pt-BR", "por"},
        {"zh-Hans", "chi_sim+eng"},
        {"zh-Hant", "chi_tra+eng"},
        {"yue-Hans", "chi_sim+eng"},
        {"yue-Hant", "chi_tra+eng"},
        {"ru-RU", "rus+eng"},
        {"uk-UA", "ukr+eng"},
    };
    return packs.value(languageCode, QStringLiteral("chi_sim+eng"));
}

QString OcrLanguages::dataPath() {
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    // Taken as it is, without checking that the folder exists.
    if (!prefix.isEmpty())
        return prefix;
    // The first folder that exists wins, even if it lacks the wanted packs.
    for (const char *dir : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                            "/usr/share/tessdata"}) {
        if (QFileInfo(QString::fromLatin1(dir)).isDir())
            return QString::fromLatin1(dir);
    }
    // With no folder found a path is still returned, so missingPacks() then reports the packs as
    // missing.
    return QStringLiteral("/usr/share/tesseract-ocr/5/tessdata");
}

QStringList OcrLanguages::missingPacks(const QString &packs, const QString &dataDir) {
    QStringList missing;
    // For "chi_sim+eng" with only eng.traineddata present, the result is "chi_sim".
    for (const QString &pack : packs.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        if (!QFileInfo::exists(QDir(dataDir).filePath(pack + QStringLiteral(".traineddata"))))
            missing.append(pack);
    }
    return missing;
}
