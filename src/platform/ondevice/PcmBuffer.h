#pragma once

#include <QByteArray>

// A linear PCM format as the on-device analyzer takes it.
struct PcmFormat {
    enum class Sample { int16, float32 };
    Sample sample = Sample::int16;
    double sampleRate = 16000;
    int channelCount = 1;
    bool interleaved = true;

    // The capture format of every recorder: 16-bit signed, 16 kHz, mono, interleaved.
    static PcmFormat capture() { return {}; }

    bool operator==(const PcmFormat &) const = default;
};

// One buffer of PCM for the analyzer's input: frameLength frames of `format`, the samples of
// its one channel in `data` exactly as captured (16-bit little-endian for int16).
struct PcmBuffer {
    PcmFormat format;
    quint32 frameLength = 0;
    QByteArray data;
};
