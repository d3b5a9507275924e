#pragma once

// Where a region capture stands; one value shared by every screen's overlay.
enum class CaptureState { idle, hilight, mouseFirstDown, appSelected, selecting, waiting, edit, done };
