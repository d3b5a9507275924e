/*
 * Fills the shared HomeFeaturePages with make and stop functions for two feature pages, so the
 * home code handles them as plain widgets without knowing their classes.
 */
#include "live/SpeechFeatureWindows.h"

#include "home/HomeFeaturePages.h"
#include "live/HeadphonesTranslateVC.h"
#include "live/SpeechRecognitionVC.h"

void SpeechFeatureWindows::registerWithHome() {
    HomeFeaturePages &pages = HomeFeaturePages::shared();
    pages.speechRecognition = [](HomeVC *) { return new SpeechRecognitionVC; };
    pages.stopSpeechRecognition = [](QWidget *page) {
        // The cast yields null for a null or different page, so a stop meant for another kind of
        // page does nothing.
        if (auto *recognition = qobject_cast<SpeechRecognitionVC *>(page))
            recognition->stopRecognition();
    };
    pages.headphones = [](HomeVC *) { return new HeadphonesTranslateVC; };
    pages.stopHeadphones = [](QWidget *page) {
        if (auto *headphones = qobject_cast<HeadphonesTranslateVC *>(page))
            headphones->stopInterpretation();
    };
}
