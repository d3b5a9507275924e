#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

#include "core/PictureHistoryModel.h"

class QObject;
class QThreadPool;

// The pictures of the picture history. Each record's two pictures live in files of their own,
// mode 0600, under the data folder: <data>/picture-history/<list key>/<record time>.source and
// .translated, so the settings file holds only the records' texts. Records stored before that
// carry their pictures inline, as Base64 in oldImgage / newImgage; PictureHistoryMigration moves
// them to files at start (a record that still has one inline is read from it).
//
// Reading and writing pictures is slow for large ones: it runs on a thread of its own (one, so
// that a list of large pictures never decodes several at once), never on the UI thread.
class PictureHistoryPictures {
public:
    enum class Side { source, translated };
    // Pages show a record's picture read at most this large.
    static constexpr QSize kShownBound{2000, 2000};

    // The folder of the signed-in user's pictures. Main thread (reads the profile).
    static QString folder();
    // The folder of the pictures of the list stored under that key. Any thread.
    static QString folderFor(const QString &listKey);
    // The file of one picture of a record, named by the record's time (digits and a point only,
    // whatever the stored title says).
    static QString filePath(const QString &folder, const PictureHistoryModel &record, Side side);
    // The record's stored picture in the given side: inline Base64 when it has one.
    static QString inlineText(const PictureHistoryModel &record, Side side);

    // Writes one picture file atomically, mode 0600 from its first byte. Any thread.
    static bool writeFile(const QString &path, const QByteArray &bytes);
    // Whether the bytes start like a picture Qt reads, with a valid size (a check that decodes
    // only the header). Any thread.
    static bool isPicture(const QByteArray &bytes);
    // What a picture file keeps of a picture's bytes: the bytes as they came, checked to be a
    // picture; a TIFF (as records stored inline kept them, uncompressed) becomes PNG, which
    // keeps every pixel. Empty when the bytes are no picture. Any thread.
    static QByteArray storedForm(const QByteArray &bytes);
    // The record's picture (inline, else its file), scaled down to fit bound when bound is
    // valid; null when there is none or it does not decode. Any thread.
    static QImage read(const QString &folder, const PictureHistoryModel &record, Side side,
                       QSize bound = QSize());
    // The record's picture as stored (inline, else its file), whole; empty when there is none.
    // Any thread.
    static QByteArray storedBytes(const QString &folder, const PictureHistoryModel &record, Side side);
    // The usual file suffix of the picture in bytes ("png", "jpg", …); empty when it is no
    // picture. Any thread.
    static QString suffixOf(const QByteArray &bytes);
    // Deletes the record's picture files.
    static void remove(const QString &folder, const PictureHistoryModel &record);

    // read() on the pictures' thread; done gets the picture on the main thread while context
    // still exists.
    static void load(QObject *context, const PictureHistoryModel &record, Side side, QSize bound,
                     std::function<void(const QImage &)> done);
    // The pictures' thread, for other work on picture files.
    static QThreadPool &pool();
};
