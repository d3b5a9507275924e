#pragma once

// Hands the home screen the speech recognition and headphone interpretation pages: how to make
// the content of each feature window and how to stop it when that window closes.
class SpeechFeatureWindows {
public:
    static void registerWithHome();
};
