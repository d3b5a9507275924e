/*
 * Encodes text with libqrencode and paints it into a greyscale picture by mapping each pixel back
 * to the module that covers it.
 */
#include "platform/qr/QrCodeImage.h"

#include <qrencode.h>

#include <memory>

namespace {
constexpr int kQuietModules = 1;

struct QrCodeDeleter {
    void operator()(QRcode *code) const { QRcode_free(code); }
};
} // namespace

QImage QrCodeImage::make(const QString &text, int side) {
    if (side <= 0)
        return {};
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return {};
    std::unique_ptr<QRcode, QrCodeDeleter> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_L));
    if (!code || code->width <= 0)
        return {};

    const int modules = code->width + 2 * kQuietModules;
    // A code 21 modules wide makes 23 with the quiet ones; for side 100, k is about 4.35, so a
    // module covers 4 or 5 pixels.
    const double k = double(side) / modules;
    const int pixels = int(modules * k); // cut towards zero
    if (pixels <= 0)
        return {};
    QImage image(pixels, pixels, QImage::Format_Grayscale8);
    for (int y = 0; y < pixels; ++y) {
        uchar *line = image.scanLine(y);
        // Quiet modules come out as -1 or code->width, both outside the code; the clamp stops
        // rounding from going past the last module.
        const int my = std::min(modules - 1, int(y / k)) - kQuietModules;
        for (int x = 0; x < pixels; ++x) {
            const int mx = std::min(modules - 1, int(x / k)) - kQuietModules;
            const bool inCode = mx >= 0 && my >= 0 && mx < code->width && my < code->width;
            // Only the lowest bit is the colour.
            const bool dark = inCode && (code->data[my * code->width + mx] & 1);
            line[x] = dark ? 0 : 255;
        }
    }
    return image;
}
