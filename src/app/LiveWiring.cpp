/*
 * Fills the live slots of PageHooks and HomeFeaturePages with makers and their matching stop
 * functions, and sets the maker of the translation session host. A stop function casts the widget
 * back to the class its maker builds and ignores null or another class.
 */
#include "app/LiveWiring.h"

#include "uikit/PageHooks.h"
#include "home/HomeFeaturePages.h"
#include "live/HeadphonesTranslateVC.h"
#include "live/SpeechRecognitionVC.h"
#include "live/VQTranslatePagerVC.h"
#include "platform/notify/NotificationCenter.h"
#include "live/AppleTranslationSessionHost.h"

namespace {

// The preflight is cancelled even when nothing plays, as it is not tied to isPlaying. The flag is
// cleared before applyPlayingState, which takes no argument and is called to apply the new state;
// a second stop finds it false and skips that step.
void stopLivePage(QWidget *widget) {
    auto *page = qobject_cast<VQTranslatePagerVC *>(widget);
    if (!page)
        return;
    page->cancelApplePreflight();
    if (page->isPlaying) {
        page->isPlaying = false;
        page->applyPlayingState();
    }
    // The timer may not exist yet, so it is tested first.
    if (page->timeTimer)
        page->timeTimer->stop();
    NotificationCenter::defaultCenter().removeObserver(page);
}

} // namespace

void LiveWiring::install() {
    PageHooks &hooks = PageHooks::shared();
    hooks.livePage = [] { return new VQTranslatePagerVC; };
    hooks.stopLivePage = stopLivePage;
    // The live page's on-device translation gets its session through a hidden view in the page.
    TranslationSessionHost::maker() = [](std::shared_ptr<TranslationEngine> engine, QObject *parent) {
        // The host takes over this reference to the shared engine by move, and the caller's parent
        // is passed on to it.
        return new AppleTranslationSessionHost(std::move(engine), parent);
    };

    HomeFeaturePages &pages = HomeFeaturePages::shared();
    pages.speechRecognition = [](HomeVC *) { return new SpeechRecognitionVC; };
    pages.stopSpeechRecognition = [](QWidget *page) {
        if (auto *recognition = qobject_cast<SpeechRecognitionVC *>(page))
            recognition->stopRecognition();
    };
    pages.headphones = [](HomeVC *) { return new HeadphonesTranslateVC; };
    pages.stopHeadphones = [](QWidget *page) {
        if (auto *headphones = qobject_cast<HeadphonesTranslateVC *>(page))
            headphones->stopInterpretation();
    };
}
