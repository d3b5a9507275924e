#pragma once

// Why a result was produced. Canceled keeps the value 1 that callers compare against.
enum class ResultReason {
    NoMatch = 0,
    Canceled = 1,
    RecognizingSpeech = 2,
    RecognizedSpeech = 3,
    TranslatingSpeech = 6,
    TranslatedSpeech = 7,
    SynthesizingAudioCompleted = 10,
};
