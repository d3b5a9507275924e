#pragma once

#include <QImage>
#include <QString>

// QR codes as pictures (libqrencode, error correction level L): black modules on white, one
// quiet module around the code, scaled without smoothing so every module stays a sharp square.
class QrCodeImage {
public:
    // The code of text (UTF-8) with its longer side side pixels (or one less, from rounding
    // down); a null image when text cannot be encoded or side is not positive.
    static QImage make(const QString &text, int side);
};
