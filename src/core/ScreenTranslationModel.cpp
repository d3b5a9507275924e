/*
 * Turns a picture-translation reply into plain values from the top down: the model builds its
 * content blocks, and each block builds its corner points. The picture stays Base64 text until
 * pastedBytes() decodes it, and pastedImage() works from those bytes. Nothing is cached, so each
 * call decodes again.
 */
#include "core/ScreenTranslationModel.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/JsonFields.h"

SScreenTranslationContentPoints SScreenTranslationContentPoints::fromJson(const QJsonValue &value) {
    // A value that is no object reads as an empty one, so a bad entry becomes the point (0, 0) and
    // the list keeps its length.
    const QJsonObject o = value.toObject();
    return {Lenient::integer(o, QStringLiteral("x")), Lenient::integer(o, QStringLiteral("y"))};
}

ScreenTranslationContent ScreenTranslationContent::fromJson(const QJsonValue &value) {
    const QJsonObject o = value.toObject();
    ScreenTranslationContent c;
    c.dst = Lenient::string(o, QStringLiteral("dst"));
    c.lineCount = Lenient::integer(o, QStringLiteral("lineCount"));
    c.pasteImg = Lenient::string(o, QStringLiteral("pasteImg"));
    for (const QJsonValue &p : o.value(QStringLiteral("points")).toArray())
        c.points.append(SScreenTranslationContentPoints::fromJson(p));
    c.rect = Lenient::string(o, QStringLiteral("rect"));
    c.src = Lenient::string(o, QStringLiteral("src"));
    return c;
}

ScreenTranslationModel ScreenTranslationModel::fromJson(const QJsonValue &data) {
    const QJsonObject o = data.toObject();
    ScreenTranslationModel m;
    for (const QJsonValue &c : o.value(QStringLiteral("content")).toArray())
        m.content.append(ScreenTranslationContent::fromJson(c));
    m.from = Lenient::string(o, QStringLiteral("from"));
    m.pasteImg = Lenient::string(o, QStringLiteral("pasteImg"));
    m.sumDst = Lenient::string(o, QStringLiteral("sumDst"));
    m.sumSrc = Lenient::string(o, QStringLiteral("sumSrc"));
    m.to = Lenient::string(o, QStringLiteral("to"));
    return m;
}

QByteArray ScreenTranslationModel::pastedBytes() const {
    // Strict: a text with line breaks or other foreign characters is no picture.
    const auto bytes =
        QByteArray::fromBase64Encoding(pasteImg.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A decoding error makes the result false, which also drops the bytes decoded before the bad
    // character.
    return bytes ? bytes.decoded : QByteArray();
}

QImage ScreenTranslationModel::pastedImage() const {
    const QByteArray bytes = pastedBytes();
    QImage image;
    // No format is passed, so QImage recognises it from the bytes themselves.
    if (bytes.isEmpty() || !image.loadFromData(bytes))
        return {};
    return image;
}
