#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

// What makes a chosen picture's file unusable. A JPEG cut off before its end decodes without
// complaint (the missing part comes out grey), so ChosenPicture refuses it with a message that
// says why, like a file that is no picture at all. Any thread.
class PictureFile {
public:
    static inline const QString kUnreadable = QStringLiteral("图片无法读取");
    static inline const QString kIncomplete = QStringLiteral("图片不完整，无法读取");

    // Whether data is a JPEG whose segments and scans run up to its end marker (whatever follows
    // it). A marker inside a segment (an embedded thumbnail's) does not count.
    static bool isCompleteJpeg(QByteArrayView data);
    static bool isJpeg(QByteArrayView data) { return data.startsWith("\xFF\xD8"); }
};
