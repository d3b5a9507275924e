/*
 * Collects stateless helpers for scaling lengths to the screen and for converting JSON, pictures,
 * times and text. The screen size is the one value kept between calls. Failed conversions come
 * back as an empty map, a null image or nullopt, so callers test the result.
 */
#include "core/GlobalFunctions.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QScreen>
#include <QUuid>

#include <cmath>
#include <limits>

namespace {

QSizeF mainScreenSize() {
    // The first call fixes the size for the whole process, so it must come after the
    // QGuiApplication is created; otherwise the fallback stays in force.
    static const QSizeF size = [] {
        const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                    ? QGuiApplication::primaryScreen()
                                    : nullptr;
        return screen ? QSizeF(screen->geometry().size()) : QSizeF(1200, 700);
    }();
    return size;
}

} // namespace

double screenWidth() {
    return mainScreenSize().width();
}
double screenHeight() {
    return mainScreenSize().height();
}

int adaptLength(double x, double screenLength, double reference) {
    // For example, 3 on a 1920-wide screen against 1200 gives 4.8, hence 4.
    return int(std::trunc(x * screenLength / reference));
}
int adaptW(double x) {
    return adaptLength(x, screenWidth(), 1200);
}
int adaptH(double x) {
    return adaptLength(x, screenHeight(), 700);
}

QVariantMap jsonStringToDictionary(const QString &text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object().toVariantMap() : QVariantMap();
}

QString dictionaryToJSONString(const QVariantMap &dictionary) {
    return QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(dictionary)).toJson(QJsonDocument::Compact));
}

QString timeStampText(double seconds) {
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    // A whole number prints without a point: 1718000000 becomes "1718000000" and gains ".0" here.
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QImage base64ToImage(const QString &text) {
    // Non-Latin-1 characters become '?', which the decoder skips like any outside the alphabet.
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    QImage image;
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    return image;
}

std::optional<QByteArray> imageJPEGData(const QImage &image, double compressionFactor) {
    if (image.isNull())
        return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Rounds because the product can fall just short: 0.29 × 100 is 28.999… in binary, which a
    // plain cast would make 28.
    writer.setQuality(int(std::lround(std::clamp(compressionFactor, 0.0, 1.0) * 100)));
    if (!writer.write(image) || data.isEmpty())
        return std::nullopt;
    return data;
}

QString uuidHexString() {
    return QUuid::createUuid().toString(QUuid::Id128).toLower();
}

int textHeight(const QString &text, const QFont &font, double width) {
    const QFontMetricsF fm(font);
    // The box is made so tall that only its width constrains the wrapping.
    const QRectF box(0, 0, width, std::numeric_limits<int>::max() / 4);
    return int(std::ceil(fm.boundingRect(box, Qt::TextWordWrap, text).height()));
}
