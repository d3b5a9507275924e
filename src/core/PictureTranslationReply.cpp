/*
 * Builds the request path of a picture translation and turns its reply into either an error text
 * or a stored history record. record checks both pictures before it writes anything, then names
 * the files after the time it has just set, and returns the record only once both are written. It
 * does not add the record to the history list.
 */
#include "core/PictureTranslationReply.h"

#include <QJsonObject>
#include <QLocale>

#include "core/GlobalFunctions.h"
#include "core/JsonFields.h"
#include "core/PictureHistoryPictures.h"
#include "core/ScreenTranslationModel.h"

// English to Japanese, for example, gives from=en and to=jp.
QString PictureTranslationReply::path(const LanguageListModel &source, const LanguageListModel &target) {
    return QStringLiteral("/api/Translation/BaiduTanslation?from=") + source.originalKey +
           QStringLiteral("&to=") + target.translationKey + QStringLiteral("&paste=1&type=5");
}

std::optional<QString> PictureTranslationReply::errorText(const QJsonValue &result) {
    const QJsonObject o = result.toObject();
    if (Lenient::integer(o, QStringLiteral("error_code")) == 0)
        return std::nullopt;
    return Lenient::string(o, QStringLiteral("error_msg"));
}

QString PictureTranslationReply::timedOutText() {
    return QStringLiteral("翻译超时，请重试");
}

std::optional<PictureHistoryModel>
PictureTranslationReply::record(const QJsonValue &result, const QByteArray &chosen,
                                const LanguageListModel &source, const LanguageListModel &target,
                                const QDateTime &now, const QString &folder) {
    const ScreenTranslationModel data =
        ScreenTranslationModel::fromJson(result.toObject().value(QStringLiteral("data")));
    // Both kept as they came: decoded only to check them.
    const QByteArray translated = data.pastedBytes();
    // The reply's picture must decode in full, while the chosen one is checked by its header only.
    if (QImage::fromData(translated).isNull() || !PictureHistoryPictures::isPicture(chosen))
        return std::nullopt;

    PictureHistoryModel m;
    // Seconds with a millisecond fraction: 1700000000123 ms becomes 1700000000.123. It has to be
    // set before the store calls below, since filePath builds the names from it.
    m.timeStr = double(now.toMSecsSinceEpoch()) / 1000.0;
    m.title = timeStampText(m.timeStr);
    m.time = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m.sourceText = data.sumSrc;
    m.resultText = data.sumDst;
    m.form = source.name;
    m.to = target.name;
    using Side = PictureHistoryPictures::Side;
    const auto store = [&](Side side, const QByteArray &bytes) {
        return PictureHistoryPictures::writeFile(PictureHistoryPictures::filePath(folder, m, side), bytes);
    };
    // If the second write fails, the first file is already there; remove deletes both names, and a
    // missing one does no harm.
    if (!store(Side::source, chosen) || !store(Side::translated, translated)) {
        PictureHistoryPictures::remove(folder, m);
        return std::nullopt;
    }
    return m;
}
