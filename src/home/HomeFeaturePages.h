#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>

#include "core/PictureHistoryModel.h"

class HomeVC;
struct AIInterviewModel;

// The pages of other parts of the application that the home screen shows: the contents of
// its feature windows with the way each feature stops, its overlays, its sidebar pages and the
// docked AI chat page. An entry stays empty until its page exists; the tile or item of an
// empty entry does nothing. Makers receive the home screen so pages can call back into it.
struct HomeFeaturePages {
    using Make = std::function<QWidget *(HomeVC *home)>;
    using Stop = std::function<void(QWidget *page)>;

    // Feature windows.
    Make screenTranslation;
    Make headphones;
    Stop stopHeadphones;
    Make speechRecognition;
    Stop stopSpeechRecognition;
    std::function<QWidget *(HomeVC *home, const AIInterviewModel &model)> interview;
    Stop stopInterview;
    Make meeting;
    Stop stopMeeting;

    // Overlays laid over the whole home screen.
    Make documentOverlay;
    // The picture card; the home screen carries out its buttons through PictureCardPanel,
    // which the card implements.
    Make pictureOverlay;
    // The picture card's result, history and enlarged-picture overlays, each made once and
    // then given what it shows.
    Make pictureDetailOverlay;
    std::function<void(QWidget *overlay, const PictureHistoryModel &record)> showPictureRecord;
    Make pictureHistoryOverlay;
    std::function<void(QWidget *overlay, const QList<PictureHistoryModel> &records)> showPictureRecords;
    Make pictureViewerOverlay;
    std::function<void(QWidget *overlay, const QImage &picture)> showPicture;
    Make interviewSetupOverlay;

    // Sidebar pages 1, 3 and 5.
    Make accountPage;
    Make settingsPage;
    Make updatePage;

    // The AI chat page docked at the right, and how its conversation is cleared.
    Make aiChat;
    Stop clearAIChat;

    static HomeFeaturePages &shared();
};
