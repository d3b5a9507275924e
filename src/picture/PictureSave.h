#pragma once

#include <QImage>
#include <QString>

#include <functional>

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
    // The tip text a failed save shows.
    static QString failureText(const QString &error);
};
