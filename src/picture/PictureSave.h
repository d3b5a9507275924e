#pragma once

#include <QImage>
#include <QString>

#include <functional>

#include "core/PictureHistoryModel.h"

class QWidget;

// Saving a picture the user is looking at: a save panel proposing name + ".png", the picture
// written as PNG. done runs after the panel with the saved path, or with the error text when
// the picture could not be written (nothing runs on cancel).
class PictureSave {
public:
    struct Outcome {
        QString path;
        QString error; // empty: saved
    };
    static void run(QWidget *view, const QString &proposedName, const QImage &picture,
                    std::function<void(const Outcome &)> done);
    // The same for a history record's translated picture, proposed under the record's title:
    // the picture is read and encoded off the UI thread once a path is chosen.
    static void runForRecord(QWidget *view, const PictureHistoryModel &record,
                             std::function<void(const Outcome &)> done);
    // The tip text a failed save shows.
    static QString failureText(const QString &error);
};
