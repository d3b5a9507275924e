#pragma once

#include <optional>

// What the home screen does with a click, by position or index: the tiles of the two home
// sections, the banners' types, the sidebar's indexes and the width the AI panel asks of the
// main window. Plain rules, no widgets.
class HomeNavigation {
public:
    // The features of the common-features section, in tile order (positions 0…8).
    enum class Feature {
        liveSubtitles,     // the floating subtitle window
        screenTranslation, // the screen-translation window
        document,          // the document overlay
        picture,           // the picture panel
        headphones,        // the headphones window
        mobileNotice,      // the notice that points to the mobile app
        speechRecognition, // the speech-recognition window
        interviewSetup,    // the interview set-up overlay
        meeting,           // the meeting window
        contact,           // the customer-service card (second section only)
    };
    static std::optional<Feature> commonFeatureAt(int position);
    // The second section: position 3 is contact support, every other one the mobile-app notice.
    static Feature moreItemAt(int position);

    enum class BannerAction { none, openWebAddress, openChatWindow };
    // Types 1 and 2 open the banner's address, 11 the customer-service chat, others nothing.
    static BannerAction bannerAction(int type);

    // The sidebar's pages; index 7 asks to confirm the sign-out over the current page.
    enum class Page { tools, account, settings, update, signOutConfirmation, none };
    static Page pageAt(int index);
    // Every index but 7 restyles the sidebar and takes the current page away.
    static bool replacesPage(int index) { return index != kSignOutIndex; }
    static constexpr int kSignOutIndex = 7;

    // The main window's width: sidebar and content, plus the docked AI page while it is on.
    static constexpr int kSidebarWidth = 180;
    static constexpr int kContentWidth = 800;
    static constexpr int kAIPanelWidth = 320;
    static constexpr int kHeaderHeight = 50;
    static constexpr int kContentHeight = 550;
    static int mainWindowWidth(bool aiChatOn) { return aiChatOn ? 1300 : 1000; }
};
