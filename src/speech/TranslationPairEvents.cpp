/*
 * Subscribes to a translation recognizer's three events and passes them to the page as capped text
 * pairs or as an error message. The handlers keep the callbacks by address and check a guard on
 * the owner before calling them, so the callbacks must live as long as the owner does. Logging
 * goes on without the owner.
 */
#include "speech/TranslationPairEvents.h"

#include <QPointer>

#include "platform/log/LogPrint.h"
#include "platform/speechsdk/TranslationRecognizer.h"
#include "speech/EngineFailureText.h"
#include "speech/SpeechResultText.h"

QString TranslationPairEvents::firstTranslation(const RecognitionResult &result) {
    // With several target languages, which one comes first depends on the container's order.
    return result.translations.isEmpty() ? QString() : result.translations.first();
}

QString TranslationPairEvents::orNoResult(const QString &text) {
    return text.isEmpty() ? QStringLiteral("(no result)") : text;
}

void TranslationPairEvents::connect(TranslationRecognizer &recognizer, QObject *owner, PairCallback &partial,
                                    PairCallback &final, TextCallback &error, bool logTexts) {
    // Becomes null when the owner is destroyed; each handler tests it before using the pointers
    // below.
    QPointer<QObject> guard(owner);
    PairCallback *onPartial = &partial;
    PairCallback *onFinal = &final;
    TextCallback *onError = &error;
    // Copied now so that the cancellation handler needs no reference to the recognizer.
    const QString description = recognizer.description();
    recognizer.recognizing.connect([guard, onPartial, logTexts](const RecognitionResult &result) {
        // Capped before anything else, so the log and the page work from the same shortened text.
        const RecognitionResult r = SpeechResultText::capped(result);
        if (logTexts)
            logPrint(QStringLiteral("微软识别原文中间结果: ") + logBrief(orNoResult(r.text)));
        const QString translation = firstTranslation(r);
        // A partial whose translation is still missing or empty is dropped.
        if (guard && !r.text.isEmpty() && !translation.isEmpty())
            (*onPartial)(r.text, translation);
    });
    recognizer.canceled.connect([guard, onError, description](const CancellationDetails &c) {
        // Logged before the guard is tested, so a cancellation leaves a trace even when the owner
        // is gone.
        logPrint(QStringLiteral("tran=") + description);
        logPrint(QStringLiteral("微软翻译取消: ") + orNoResult(c.errorDetails));
        if (guard)
            (*onError)(EngineFailureText::forCancellation(c));
    });
    recognizer.recognized.connect([guard, onFinal, logTexts](const RecognitionResult &result) {
        const RecognitionResult r = SpeechResultText::capped(result);
        // Looser than for partials: the translation entry must exist but may be empty, and then
        // the final goes out with an empty second text.
        if (guard && !r.text.isEmpty() && !r.translations.isEmpty())
            (*onFinal)(r.text, firstTranslation(r));
        if (logTexts) {
            logPrint(QStringLiteral("微软识别原文结果: ") + logBrief(orNoResult(r.text)));
            if (!r.translations.isEmpty())
                logPrint(QStringLiteral("微软识别译文结果: ") + logBrief(firstTranslation(r)));
        }
    });
}
