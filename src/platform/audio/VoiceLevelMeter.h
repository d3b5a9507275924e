#pragma once

#include <QByteArray>

#include <atomic>

// The input level of a recorder, 0 to 100, refreshed from every fourth chunk of 16-bit mono
// PCM (every 80 ms with 20 ms chunks). The level is (average power in dB + 50) × 2, so 0 dB
// gives 100, −20 dB gives 60 and −50 dB or less gives 0.
// addChunk() is called from one capture thread; level() from any thread.
class VoiceLevelMeter {
public:
    // The level for an average power in dBFS; a reading that is not a number gives 0.
    static unsigned levelFromDecibels(double averagePowerDb);
    // The average power of s16le samples in dB relative to full scale (−inf for silence).
    static double averagePowerDb(const QByteArray &pcm);

    // Counts one chunk; returns true when it refreshed the level.
    bool addChunk(const QByteArray &chunk);
    unsigned level() const { return level_.load(std::memory_order_relaxed); }

private:
    int skipped_ = 0;
    std::atomic<unsigned> level_{0};
};
