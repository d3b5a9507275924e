#pragma once

#include <QImage>
#include <QString>

#include <functional>

#include "core/PictureHistoryModel.h"
#include "core/PictureHistoryPictures.h"

class QWidget;

// Saving a picture the user is looking at: a save panel proposing a name, then the picture
// written. done runs after the panel with the saved path, or with the error text when the
// picture could not be read or written (nothing runs on cancel).
class PictureSave {
public:
    struct Outcome {
        QString path;
        QString error; // empty: saved
    };
    // A picture in memory, written as PNG under name + ".png".
    static void run(QWidget *view, const QString &proposedName, const QImage &picture,
                    std::function<void(const Outcome &)> done);
    // One of a history record's pictures whole, its stored bytes as they are, proposed under
    // the record's title with the suffix of its format: read off the UI thread, then the panel.
    static void runForRecord(QWidget *view, const PictureHistoryModel &record,
                             PictureHistoryPictures::Side side, std::function<void(const Outcome &)> done);
    // The tip text a failed save shows.
    static QString failureText(const QString &error);
};
