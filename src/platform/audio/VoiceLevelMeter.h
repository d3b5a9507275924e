#pragma once

#include <QByteArray>

#include <atomic>

#include "platform/audio/PcmChunker.h"

// The input level of a recorder, 0 to 100, refreshed every 80 ms of 16 kHz 16-bit mono PCM from
// the last 20 ms of it (every fourth 640-byte chunk), whatever the pieces the audio comes in.
// The level is (average power in dB + 50) × 2, so 0 dB gives 100, −20 dB gives 60 and −50 dB or
// less gives 0. add() is called from one capture thread; level() from any thread.
class VoiceLevelMeter {
public:
    // The level for an average power in dBFS; a reading that is not a number gives 0.
    static unsigned levelFromDecibels(double averagePowerDb);
    // The average power of s16le samples in dB relative to full scale (−inf for silence).
    static double averagePowerDb(const QByteArray &pcm);

    // Counts audio of any length (whole samples); returns true when it refreshed the level.
    bool add(const char *pcm, qsizetype length);
    bool addChunk(const QByteArray &chunk) { return add(chunk.constData(), chunk.size()); }
    unsigned level() const { return level_.load(std::memory_order_relaxed); }

private:
    static constexpr qsizetype kSkippedBytes = 3 * PcmChunker::kSpeechChunkBytes; // of each period, not measured
    static constexpr qsizetype kPeriodBytes = 4 * PcmChunker::kSpeechChunkBytes;  // 80 ms
    qsizetype position_ = 0;                            // in the period
    double sumOfSquares_ = 0;                           // over the measured part so far
    std::atomic<unsigned> level_{0};
};
