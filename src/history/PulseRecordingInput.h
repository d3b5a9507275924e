#pragma once

#include <QByteArray>

#include <memory>

#include "history/RecordingInput.h"

class PulseRecordStream;

// A session recording's input on the sound server: a record stream of the default input,
// its bytes handed on as whole frames.
class PulseRecordingInput : public RecordingInput {
public:
    PulseRecordingInput();
    ~PulseRecordingInput() override;

    QString start(int sampleRate, int channels, FramesHandler onFrames) override;
    void stop() override;

private:
    void deliver(const char *data, size_t length); // capture thread

    std::unique_ptr<PulseRecordStream> m_stream;
    FramesHandler m_onFrames;
    qsizetype m_frameBytes = 0;
    QByteArray m_pending; // a frame split across two deliveries; capture thread only
};
