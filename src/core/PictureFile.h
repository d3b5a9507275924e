#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

// Reads a picture the user chose for translation. A JPEG cut off before its end decodes without
// complaint (the missing part comes out grey), so it is refused here, with a message that says
// why, like a file that is no picture at all. Any thread.
class PictureFile {
public:
    static inline const QString kUnreadable = QStringLiteral("图片无法读取");
    static inline const QString kIncomplete = QStringLiteral("图片不完整，无法读取");

    struct Result {
        QImage image;  // null when the picture cannot be used
        QString error; // why, for the user
    };
    static Result read(const QString &path);

    // Whether data is a JPEG whose segments and scans run up to its end marker (whatever follows
    // it). A marker inside a segment (an embedded thumbnail's) does not count.
    static bool isCompleteJpeg(QByteArrayView data);
    static bool isJpeg(QByteArrayView data) { return data.startsWith("\xFF\xD8"); }
};
