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
// carry their pictures inline, as Base64 in oldImgage / newImgage; those are read as they are
// until PictureHistoryList has moved them to files.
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
    // The file of one picture of a record, named by the record's time (digits and a point only,
    // whatever the stored title says).
    static QString filePath(const QString &folder, const PictureHistoryModel &record, Side side);
    // The record's stored picture in the given side: inline Base64 when it has one.
    static QString inlineText(const PictureHistoryModel &record, Side side);

    // Writes one picture file atomically, mode 0600 from its first byte. Any thread.
    static bool writeFile(const QString &path, const QByteArray &bytes);
    // The picture encoded for its file: JPEG at high quality, PNG when it has transparency.
    static QByteArray encodedForFile(const QImage &picture);
    // The record's picture (inline, else its file), scaled down to fit bound when bound is
    // valid; null when there is none or it does not decode. Any thread.
    static QImage read(const QString &folder, const PictureHistoryModel &record, Side side,
                       QSize bound = QSize());
    // Deletes the record's picture files.
    static void remove(const QString &folder, const PictureHistoryModel &record);

    // read() on the pictures' thread; done gets the picture on the main thread while context
    // still exists.
    static void load(QObject *context, const PictureHistoryModel &record, Side side, QSize bound,
                     std::function<void(const QImage &)> done);
    // The pictures' thread, for other work on picture files.
    static QThreadPool &pool();
};
