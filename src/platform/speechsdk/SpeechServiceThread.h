#pragma once

class QThread;

// The speech layer's own thread. Every service connection lives on it, so every recognition
// event is raised from it; it starts on first use and stops when the application object goes.
class SpeechServiceThread {
public:
    static QThread *thread();
};
