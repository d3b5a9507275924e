#include "core/PictureFile.h"

namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kSos = 0xDA; // start of scan: entropy-coded data follows its header
constexpr unsigned char kEoi = 0xD9; // end of image

bool isRestart(unsigned char marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

bool standsAlone(unsigned char marker) {
    // TEM and RST0..RST7 have no length field.
    return marker == 0x01 || isRestart(marker);
}

} // namespace

bool PictureFile::isCompleteJpeg(QByteArrayView data) {
    if (!isJpeg(data))
        return false;
    const qsizetype n = data.size();
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(data[i]); };
    qsizetype i = 2;
    while (i + 1 < n) {
        if (at(i) != kMarker)
            return false;
        const unsigned char marker = at(i + 1);
        if (marker == kMarker) { // fill byte
            ++i;
            continue;
        }
        if (marker == kEoi)
            return true;
        if (standsAlone(marker)) {
            i += 2;
            continue;
        }
        if (i + 3 >= n)
            return false;
        const qsizetype length = (qsizetype(at(i + 2)) << 8) | at(i + 3);
        if (length < 2)
            return false;
        i += 2 + length;
        if (marker != kSos)
            continue;
        // Entropy-coded data runs to the next marker that is not a stuffed 0xFF00 or a restart.
        while (i + 1 < n && !(at(i) == kMarker && at(i + 1) != 0 && !isRestart(at(i + 1))))
            ++i;
    }
    return false;
}
