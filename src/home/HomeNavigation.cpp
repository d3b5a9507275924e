/*
 * Stateless lookups that turn a position, banner type or sidebar index into an enum value. The
 * caller acts on the result, and input without an entry ends in a fallback: nullopt, mobileNotice
 * or none.
 */
#include "home/HomeNavigation.h"

#include <iterator>

std::optional<HomeNavigation::Feature> HomeNavigation::commonFeatureAt(int position) {
    static constexpr Feature kTiles[] = {
        Feature::liveSubtitles,     Feature::screenTranslation, Feature::document,
        Feature::picture,           Feature::headphones,        Feature::mobileNotice,
        Feature::speechRecognition, Feature::interviewSetup,    Feature::meeting};
    // The upper bound is the table's own size, so a tile added to the table needs no edit here.
    // Position 8 gives meeting; -1 and 9 give nullopt.
    if (position < 0 || position >= int(std::size(kTiles)))
        return std::nullopt;
    return kTiles[position];
}

HomeNavigation::Feature HomeNavigation::moreItemAt(int position) {
    return position == 3 ? Feature::contact : Feature::mobileNotice;
}

HomeNavigation::BannerAction HomeNavigation::bannerAction(int type) {
    switch (type) {
    case 1:
    case 2:
        return BannerAction::openWebAddress;
    case 11:
        return BannerAction::openChatWindow;
    default:
        return BannerAction::none;
    }
}

HomeNavigation::Page HomeNavigation::pageAt(int index) {
    switch (index) {
    case 0:
        return Page::tools;
    case 1:
        return Page::account;
    case 3:
        return Page::settings;
    case 5:
        return Page::update;
    case kSignOutIndex:
        return Page::signOutConfirmation;
    // Indexes such as 2, 4 and 6 have no page.
    default:
        return Page::none;
    }
}
