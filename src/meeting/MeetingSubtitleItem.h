#pragma once

#include <QString>

#include "speech/MeetingSide.h"

// One subtitle line of a meeting: the party that spoke, the recognised text as shown (with
// the party's speaker prefix) and its translation (empty while only the recognition is known).
struct MeetingSubtitleItem {
    MeetingSide side = MeetingSide::mine;
    QString sourceText;
    QString resultText;

    bool operator==(const MeetingSubtitleItem &) const = default;
};
