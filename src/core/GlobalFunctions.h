#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>
#include <QVariantMap>

#include <optional>

// Size of the main screen, read once on first use (1200 × 700 when there is no screen, so
// that adaptW and adaptH leave lengths as they are).
double screenWidth();
double screenHeight();

// A length scaled to the main screen: x × screenWidth / 1200 (adaptW) or x × screenHeight / 700
// (adaptH), truncated toward zero.
int adaptW(double x);
int adaptH(double x);
// The same rule for a given screen length and reference length.
int adaptLength(double x, double screenLength, double reference);

// The JSON object in text; an empty map when text does not parse or holds no object.
QVariantMap jsonStringToDictionary(const QString &text);
// Compact JSON of a map of texts, flags and numbers.
QString dictionaryToJSONString(const QVariantMap &dictionary);

// The picture in a Base64 text (characters outside the alphabet ignored); a null image when
// the text does not decode to a picture.
QImage base64ToImage(const QString &text);

// A time in seconds as the stored records write it: the shortest plain decimal text that reads
// back as the same number, always with a decimal point ("1718000000.0", "1718000000.25"; never
// an exponent).
QString timeStampText(double seconds);

// The picture as JPEG at a compression factor of 0–1; nullopt for a null image or when no
// JPEG can be made.
std::optional<QByteArray> imageJPEGData(const QImage &image, double compressionFactor);

// A new random UUID as 32 lower-case hexadecimal digits.
QString uuidHexString();

// Height of text drawn with font in a box width pixels wide, wrapped at words, rounded up.
int textHeight(const QString &text, const QFont &font, double width);
