#pragma once

#include <memory>

#include "history/RecordingInput.h"

class PulseRecordStream;

// The sound server's default input as a recording input, through a record stream of the audio
// layer: session recordings in tests come from the private sound server of scripts/test.
class SoundServerInput : public RecordingInput {
public:
    SoundServerInput();
    ~SoundServerInput() override;
    QString start(int sampleRate, int channels, FramesHandler onFrames) override;
    void stop() override;

    // Makes RecordingTool::shared() record from here.
    static void useForRecordings();

private:
    std::unique_ptr<PulseRecordStream> m_stream;
};
