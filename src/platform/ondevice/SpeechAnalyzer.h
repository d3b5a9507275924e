#pragma once

#include <functional>
#include <optional>

#include "platform/ondevice/OnDeviceError.h"
#include "platform/ondevice/PcmBuffer.h"

// Runs speech analysis with its modules (here one transcriber) over an input stream of PCM
// buffers. Completions run once, on the main thread; no error means success.
class SpeechAnalyzer {
public:
    using Completion = std::function<void(std::optional<OnDeviceError>)>;

    virtual ~SpeechAnalyzer() = default;

    // Loads what analysis in `format` needs; `format` is then what every input buffer carries.
    virtual void prepareToAnalyze(const PcmFormat &format, Completion done) = 0;
    // Starts analysing the input stream, which is open from now on.
    virtual void start(Completion done) = 0;
    // One element of the input stream, in capture order. Never blocks, buffers without bound.
    virtual void append(const PcmBuffer &buffer) = 0;
    // Ends the input stream.
    virtual void finishInput() = 0;
    // Analyses what is left of the input after it ended, lets the modules emit their last
    // results and ends them.
    virtual void finalizeAndFinishThroughEndOfInput(Completion done) = 0;
};
