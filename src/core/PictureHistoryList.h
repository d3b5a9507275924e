#pragma once

#include <QList>

#include "core/PictureHistoryModel.h"

// The signed-in user's picture translations ("imageHistorys" + userId), oldest first.
// Records are decoded one by one: a record that does not decode is left out of a read, and
// before every write it is kept aside under the key + ".unreadable", so one damaged record
// never costs the user the others.
//
// The settings hold each record's texts; its pictures are files of their own
// (PictureHistoryPictures; records stored with their pictures inline are moved at start by
// PictureHistoryMigration). A record written away from the list loses its picture files.
// Main thread only.
class PictureHistoryList {
public:
    struct Contents {
        QList<PictureHistoryModel> records; // the records that decoded, in stored order
        int skipped = 0;
    };

    static Contents load();
    static QList<PictureHistoryModel> read() { return load().records; }
    // Replaces the stored list whole, after keeping aside what could not be read.
    static void write(const QList<PictureHistoryModel> &records);
    static void append(const PictureHistoryModel &record);

    static QString unreadableKey();

private:
    static void store(const QList<PictureHistoryModel> &records);
};
