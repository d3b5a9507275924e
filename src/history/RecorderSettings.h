#pragma once

#include <QtGlobal>

// The format of session recordings: linear PCM in a CAF file, 2 channels at 44.1 kHz,
// 16 bits per sample.
struct RecorderSettings {
    quint32 formatID = 1819304813; // 'lpcm'
    int numberOfChannels = 2;
    int encoderAudioQuality = 96; // high
    int encoderBitRate = 16;      // taken as the bits per sample of linear PCM
    int sampleRate = 44100;

    bool operator==(const RecorderSettings &) const = default;
};
