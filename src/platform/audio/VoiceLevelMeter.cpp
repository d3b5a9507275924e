#include "platform/audio/VoiceLevelMeter.h"

#include <QtEndian>

#include <cmath>
#include <limits>

unsigned VoiceLevelMeter::levelFromDecibels(double averagePowerDb) {
    const double level = (averagePowerDb + 50.0) * 2.0;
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

bool VoiceLevelMeter::addChunk(const QByteArray &chunk) {
    if (skipped_++ < 3)
        return false;
    skipped_ = 0;
    level_.store(levelFromDecibels(averagePowerDb(chunk)), std::memory_order_relaxed);
    return true;
}
