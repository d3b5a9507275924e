#pragma once

#include <QString>

// Whole seconds as the playback bar shows them: "mm:ss" below an hour ("01:05"), else
// "hh:mm:ss" ("01:02:05", "10:00:00").
QString formatPlaybackTime(qint64 seconds);
