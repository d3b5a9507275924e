#pragma once

#include <QObject>
#include <QString>

#include "platform/audio/SharedCallback.h"
#include "platform/speechsdk/RecognitionResult.h"

class TranslationRecognizer;

// How the live engines hand a translation recognizer's events to their page: a partial pair
// when the result has text and a translation, a final pair when it has text and any
// translation (texts capped, SpeechResultText), and for every cancellation the message the user
// reads (EngineFailureText; the details only go to the log).
class TranslationPairEvents {
public:
    using PairCallback = SharedCallback<const QString &, const QString &>;
    using TextCallback = SharedCallback<const QString &>;

    // What the page is told when an engine cannot be built (no token, no region, no audio).
    static inline const QString kBuildFailedText = QStringLiteral("初始化失败");

    // The callbacks belong to owner; nothing is called once owner is gone. logTexts adds log
    // lines for every partial and final text (their start only).
    static void connect(TranslationRecognizer &recognizer, QObject *owner, PairCallback &partial,
                        PairCallback &final, TextCallback &error, bool logTexts);

    static QString firstTranslation(const RecognitionResult &result);
    // text, or "(no result)" for the log.
    static QString orNoResult(const QString &text);
};
