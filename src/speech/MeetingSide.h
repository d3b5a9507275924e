#pragma once

// The two parties of a meeting: the user (heard through the microphone) and the other party
// (heard through the computer's sound output).
enum class MeetingSide : int { mine = 0, other = 1 };
