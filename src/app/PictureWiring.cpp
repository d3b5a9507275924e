/*
 * Stores a maker for each picture overlay and, for three of them, a function that fills it. Making
 * and filling are separate steps: the maker returns a plain QWidget, which is handed back later
 * with the record, the list of records or the image to show.
 */
#include "app/PictureWiring.h"

#include "home/HomeFeaturePages.h"
#include "picture/LookPictrueAlertView.h"
#include "picture/PictureHistoryView.h"
#include "picture/PictureTranslateDetailView.h"
#include "picture/PictureTranslateView.h"

void PictureWiring::install() {
    HomeFeaturePages &pages = HomeFeaturePages::shared();
    pages.pictureOverlay = [](HomeVC *) { return new PictureTranslateView; };
    pages.pictureDetailOverlay = [](HomeVC *) { return new PictureTranslateDetailView; };
    // The cast has to name the class that the maker above builds: if only one of the two is
    // changed, the record is dropped without any message.
    pages.showPictureRecord = [](QWidget *overlay, const PictureHistoryModel &record) {
        if (auto *detail = qobject_cast<PictureTranslateDetailView *>(overlay))
            detail->showRecord(record);
    };
    pages.pictureHistoryOverlay = [](HomeVC *) { return new PictureHistoryView; };
    pages.showPictureRecords = [](QWidget *overlay, const QList<PictureHistoryModel> &records) {
        if (auto *list = qobject_cast<PictureHistoryView *>(overlay))
            list->showRecords(records);
    };
    pages.pictureViewerOverlay = [](HomeVC *) { return new LookPictrueAlertView; };
    pages.showPicture = [](QWidget *overlay, const QImage &picture) {
        if (auto *viewer = qobject_cast<LookPictrueAlertView *>(overlay))
            viewer->setPicture(picture);
    };
}
