/*
 * Limits a text, or a result's text and each of its translations, to kMaxChars UTF-16 units;
 * shorter texts come back unchanged.
 */
#include "speech/SpeechResultText.h"

QString SpeechResultText::capped(const QString &text) {
    if (text.size() <= kMaxChars)
        return text;
    qsizetype end = kMaxChars;
    // Cutting after a high surrogate would leave half a character: if unit 4999 is one, 4999 units
    // are kept instead of 5000.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

RecognitionResult SpeechResultText::capped(const RecognitionResult &result) {
    RecognitionResult out = result;
    out.text = capped(result.text);
    for (auto it = out.translations.begin(); it != out.translations.end(); ++it)
        it.value() = capped(it.value());
    return out;
}
