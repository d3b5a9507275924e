#pragma once

#include <QString>

#include "platform/speechsdk/RecognitionResult.h"

// What a recognised or translated text may be once it reaches the engines' users. A spoken turn
// is a sentence or a few (the service ends a phrase after about a minute of speech at most, a
// few hundred words), so a text longer than kMaxChars is not speech: it is cut there, between
// characters, before anything stores, draws, logs or posts it.
class SpeechResultText {
public:
    static constexpr qsizetype kMaxChars = 5000;

    static QString capped(const QString &text);
    // The text and every translation of result, capped.
    static RecognitionResult capped(const RecognitionResult &result);
};
