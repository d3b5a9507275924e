#pragma once

#include <QDateTime>
#include <QImage>
#include <QJsonValue>
#include <QString>

#include <optional>

#include "core/LanguageListModel.h"
#include "core/PictureHistoryModel.h"

// The backend's picture translation as the home page uses it: the request path and what a
// reply's "result" becomes (an error text, or a history record of the translation).
class PictureTranslationReply {
public:
    // "/api/Translation/BaiduTanslation?from=SRC&to=DST&paste=1&type=5", codes as stored.
    static QString path(const LanguageListModel &source, const LanguageListModel &target);

    // The backend's message when "error_code" is not 0; nullopt when the picture was translated.
    static std::optional<QString> errorText(const QJsonValue &result);

    // Shown when the picture got no complete reply within the client's deadline.
    static QString timedOutText();

    // The history record of a translated picture, its two pictures written to their files in
    // folder (PictureHistoryPictures) byte for byte as they came: the file the user chose
    // (chosen) and the picture in the reply. Nullopt when the reply carries no usable translated
    // picture, chosen is no picture, or the pictures cannot be written (then nothing is stored). Touches no
    // shared state, so it runs on a worker thread: decoding and encoding large pictures takes a while.
    static std::optional<PictureHistoryModel> record(const QJsonValue &result, const QByteArray &chosen,
                                                     const LanguageListModel &source,
                                                     const LanguageListModel &target, const QDateTime &now,
                                                     const QString &folder);
};
