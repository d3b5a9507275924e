#include "core/PictureTranslationReply.h"

#include <QBuffer>
#include <QImageWriter>
#include <QJsonObject>
#include <QLocale>

#include "core/GlobalFunctions.h"
#include "core/JsonFields.h"
#include "core/ScreenTranslationModel.h"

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

std::optional<PictureHistoryModel>
PictureTranslationReply::record(const QJsonValue &result, const QImage &sent, const LanguageListModel &source,
                                const LanguageListModel &target, const QDateTime &now) {
    const ScreenTranslationModel data =
        ScreenTranslationModel::fromJson(result.toObject().value(QStringLiteral("data")));
    const QImage translated = data.pastedImage();
    if (translated.isNull())
        return std::nullopt;
    const QString oldImage = tiffBase64(sent);
    const QString newImage = tiffBase64(translated);
    if (oldImage.isEmpty() || newImage.isEmpty())
        return std::nullopt;

    PictureHistoryModel m;
    m.timeStr = double(now.toMSecsSinceEpoch()) / 1000.0;
    m.title = timeStampText(m.timeStr);
    m.time = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m.oldImgage = oldImage;
    m.newImgage = newImage;
    m.sourceText = data.sumSrc;
    m.resultText = data.sumDst;
    m.form = source.name;
    m.to = target.name;
    return m;
}

QString PictureTranslationReply::tiffBase64(const QImage &image) {
    if (image.isNull())
        return {};
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    if (!writer.write(image))
        return {};
    const QByteArray base64 = tiff.toBase64();
    QByteArray lines;
    lines.reserve(base64.size() + base64.size() / 32);
    for (qsizetype i = 0; i < base64.size(); i += 64) {
        if (i > 0)
            lines += "\r\n";
        lines += base64.mid(i, 64);
    }
    return QString::fromLatin1(lines);
}
