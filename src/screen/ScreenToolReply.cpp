/*
 * Sorts the backend's picture reply by its error code: read() decodes the picture only for code 0
 * and otherwise returns the text from errorText().
 */
#include "screen/ScreenToolReply.h"

#include <QJsonObject>

#include "core/JsonFields.h"
#include "core/PictureTranslationReply.h"
#include "core/ScreenTranslationModel.h"

QString ScreenToolReply::errorText(qint64 errorCode, const QString &errorMessage) {
    if (errorCode == 0)
        return {};
    if (errorCode == 2)
        return timedOutText();
    return errorMessage;
}

std::variant<QImage, QString> ScreenToolReply::read(const QJsonValue &result) {
    const QJsonObject o = result.toObject();
    const qint64 code = Lenient::integer(o, QStringLiteral("error_code"));
    if (code != 0)
        return errorText(code, Lenient::string(o, QStringLiteral("error_msg")));
    const QImage picture = ScreenTranslationModel::fromJson(o.value(QStringLiteral("data"))).pastedImage();
    // Code 0 does not prove that a picture came, so a null image becomes a message too and callers
    // get either a displayable picture or a text.
    if (picture.isNull())
        return QStringLiteral("翻译结果无法显示，请重试");
    return picture;
}

QString ScreenToolReply::timedOutText() {
    return PictureTranslationReply::timedOutText();
}

QString ScreenToolReply::uploadFailedText() {
    return QStringLiteral("网络连接失败");
}
