#pragma once

#include <QByteArray>
#include <QList>

#include <mutex>

#include "platform/audio/VoiceLevelMeter.h"

// Chunks gathered from a capture thread, read from the test's thread.
class ChunkLog {
public:
    void add(const QByteArray &chunk) {
        std::lock_guard lock(mutex_);
        chunks_ << chunk;
    }
    QList<QByteArray> chunks() const {
        std::lock_guard lock(mutex_);
        return chunks_;
    }
    int count() const { return int(chunks().size()); }
    // Chunks whose average power is above db (dBFS).
    int louderThan(double db) const {
        int n = 0;
        for (const QByteArray &c : chunks())
            n += VoiceLevelMeter::averagePowerDb(c) > db ? 1 : 0;
        return n;
    }
    bool allOfSize(qsizetype size) const {
        for (const QByteArray &c : chunks()) {
            if (c.size() != size)
                return false;
        }
        return true;
    }

private:
    mutable std::mutex mutex_;
    QList<QByteArray> chunks_;
};
