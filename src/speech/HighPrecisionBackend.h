#pragma once

// The engine behind the live page's high-precision translation: on-device recognition and
// translation, or the streaming recognition service with the text translation service.
enum class HighPrecisionBackend {
    apple = 0,
    kzr = 1,
};
