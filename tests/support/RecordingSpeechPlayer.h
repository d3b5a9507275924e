#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>

#include "platform/speechsdk/SpeechAudioPlayer.h"

// Stands in for the default output device of speech synthesis: records what it is given.
struct RecordingSpeechPlayer : SpeechAudioPlayer {
    mutable QMutex mutex;
    QList<QByteArray> played;
    int stops = 0;

    void play(const QByteArray &pcm) override {
        QMutexLocker lock(&mutex);
        played.append(pcm);
    }
    void stop() override {
        QMutexLocker lock(&mutex);
        ++stops;
    }
    QList<QByteArray> playedSoFar() const {
        QMutexLocker lock(&mutex);
        return played;
    }
};
