#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "platform/ondevice/OnDeviceResult.h"

// One result of a progressive transcriber: the text so far of one stretch of speech, final
// once the transcriber will not revise it any more.
struct TranscriberResult {
    QString text;
    bool isFinal = false;
};

// The transcription module of an analyzer, for one locale, with progressive results.
// Its results are read one at a time, in order, like an asynchronous sequence.
class SpeechTranscriber {
public:
    virtual ~SpeechTranscriber() = default;

    // The locale this transcriber recognises (a BCP 47 identifier).
    virtual QString locale() const = 0;

    // The next result. `done` runs once on the main thread: with a result; with no value when
    // the results have ended; or with an error when the results failed (then they have ended
    // too). The caller asks for the next result only after `done` has run.
    using NextResult = std::function<void(OnDeviceResult<std::optional<TranscriberResult>>)>;
    virtual void nextResult(NextResult done) = 0;
};
