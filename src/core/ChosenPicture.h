#pragma once

#include <QImage>
#include <QString>

// A picture the user chose to translate, read the way the picture cards say they take one:
// "宽高不超过4000*4000". A larger picture is scaled down to fit within 4000 × 4000 as it is
// decoded (a JPEG is never decoded whole); one too large to decode within bounds is refused
// with the reason. Any thread: callers read on a worker.
class ChosenPicture {
public:
    static constexpr int kMaxSide = 4000;
    // Pictures that cannot be scaled while decoding are decoded whole first: up to this many
    // pixels (128 MB at 4 bytes a pixel).
    static constexpr qint64 kMaxWholeDecodePixels = 32LL * 1024 * 1024;

    struct Result {
        QImage picture;
        QByteArray file; // the file's bytes as they were read, kept as the user chose them
        QString error;   // the message shown when picture is null
    };
    static Result read(const QString &path);
};
