#include "ai/Utf8Prefix.h"

qsizetype completeUtf8Length(const QByteArray &bytes) {
    const qsizetype n = bytes.size();
    // A character is at most four bytes: look back over at most three continuation bytes.
    for (qsizetype back = 1; back <= 4 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(bytes[n - back]);
        if ((c & 0xC0) == 0x80)
            continue; // continuation byte
        int need = 1;
        if ((c & 0xE0) == 0xC0)
            need = 2;
        else if ((c & 0xF0) == 0xE0)
            need = 3;
        else if ((c & 0xF8) == 0xF0)
            need = 4;
        return back < need ? n - back : n;
    }
    return n;
}
