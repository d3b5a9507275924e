#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class UserDefaults;

// Moves the pictures of records stored the old way (inline in the settings, Base64) into the
// pictures' files (PictureHistoryPictures), at start and off the UI thread.
//
// The settings store never holds those pictures: it is told to set the picture members aside
// when it reads its file (prepare), so it keeps the file as it was beside the settings and
// goes on with one without the pictures; the start costs one pass over the file on the store's
// reader, not a parse of it. After the first window, start() moves the pictures of each kept
// file on the pictures' thread, one picture after the other: each written whole (under a name
// made from its list and record, atomically) unless its file is already there, TIFF as PNG,
// anything else as it came. Only when every picture of a kept file is in its file are the
// files of records the user removed meanwhile deleted and the kept file removed. A stop at any
// point leaves the kept file, and the next start goes on from the pictures already written:
// nothing is lost and nothing stored twice. Reads of pictures queue behind the move (the same
// thread), so a page opened meanwhile shows them once they are in their files.
class PictureHistoryMigration {
public:
    // Before the store first reads its file.
    static void prepare(UserDefaults &store);
    // Moves what the store set aside, file by file; returns at once. Main thread, after the
    // store is read.
    static void start(UserDefaults &store);
    static bool isRunning();

    // What moving one kept file did: the records it held (list key, record time) and whether
    // every picture is in its file.
    struct Moved {
        QList<QPair<QString, double>> records;
        bool complete = false;
    };
    // Moves the pictures of one kept file. Any thread but the main one.
    static Moved moveFile(const QString &keptFile);

    // Asked on the pictures' thread before each picture is written; false ends the move there,
    // as a quit would. Tests only.
    static void setStepGate(std::function<bool()> gate);
};
