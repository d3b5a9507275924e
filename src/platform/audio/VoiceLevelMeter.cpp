/*
 * Turns PCM into a 0 to 100 level. add() carries its position and sum of squares across calls, so
 * a period may span many pieces; at the period's end it publishes the level and starts again from
 * zero.
 */
#include "platform/audio/VoiceLevelMeter.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

unsigned VoiceLevelMeter::levelFromDecibels(double averagePowerDb) {
    const double level = (averagePowerDb + 50.0) * 2.0;
    // Checked before the cast, since converting NaN or a negative value to unsigned is undefined.
    if (std::isnan(level) || level < 1.0)
        return 0;
    return level >= 100.0 ? 100u : unsigned(level);
}

double VoiceLevelMeter::averagePowerDb(const QByteArray &pcm) {
    const qsizetype samples = pcm.size() / 2;
    if (samples == 0)
        return -std::numeric_limits<double>::infinity();
    double sum = 0;
    for (qsizetype i = 0; i < samples; ++i) {
        const double x = qFromLittleEndian<qint16>(pcm.constData() + 2 * i) / 32768.0;
        sum += x * x;
    }
    return 10.0 * std::log10(sum / double(samples)); // log10(0) is −inf
}

bool VoiceLevelMeter::add(const char *pcm, qsizetype length) {
    bool refreshed = false;
    while (length >= 2) {
        // With 640-byte chunks, 100 bytes arriving at position 1900 give 20 skipped and 80
        // measured.
        const qsizetype skip = std::min(length, std::max<qsizetype>(0, kSkippedBytes - position_));
        pcm += skip;
        length -= skip;
        position_ += skip;
        const qsizetype measure = std::min(length, kPeriodBytes - position_) / 2 * 2;
        for (qsizetype i = 0; i < measure; i += 2) {
            const double x = qFromLittleEndian<qint16>(pcm + i) / 32768.0;
            sumOfSquares_ += x * x;
        }
        pcm += measure;
        length -= measure;
        position_ += measure;
        if (position_ == kPeriodBytes) {
            // Pure silence gives −inf here, which becomes level 0.
            const double power =
                10.0 * std::log10(sumOfSquares_ / double((kPeriodBytes - kSkippedBytes) / 2));
            level_.store(levelFromDecibels(power), std::memory_order_relaxed);
            position_ = 0;
            sumOfSquares_ = 0;
            refreshed = true;
        }
    }
    return refreshed;
}
