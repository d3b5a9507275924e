#pragma once

#include <QString>

// A failure of a meeting recorder: the failing call's status (or -1) and what went wrong.
struct MeetingVoiceRecorderError {
    static constexpr const char *kDomain = "MeetingVoiceRecorderErrorDomain";

    QString domain = QString::fromLatin1(kDomain);
    int code = -1;
    QString description;
};
