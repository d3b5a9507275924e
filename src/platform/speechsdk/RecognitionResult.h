#pragma once

#include <QMap>
#include <QString>

#include "platform/speechsdk/ResultReason.h"

// One partial or final result of a recognizer. Offsets and durations are in 100-ns ticks.
// A result without speech has the empty text; a translation result maps each target language
// to its translation (empty when the service could not translate, see translationFailure).
struct RecognitionResult {
    ResultReason reason = ResultReason::NoMatch;
    QString text;
    qint64 offset = 0;
    qint64 duration = 0;
    QMap<QString, QString> translations;
    QString translationFailure;
};
