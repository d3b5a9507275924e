#pragma once

#include <memory>

#include "session/SessionRunner.h"
#include "speech/WRSDKDelegate.h"

class SpeechResultQueue;
class WRSDKManager;

// The cloud engine (WRSDKManager) of a page: speech translation of the live subtitle page, or
// recognition without translation of the speech recognition page. The engine fetches its token
// and builds its recognizer; its ready report (didWRSDKInit) starts capture, unless the session
// stopped meanwhile. Cancellations arrive as engineError, with the message the user reads; the
// engine ends with them.
class CloudRunner : public SessionRunner, public WRSDKDelegate {
    Q_OBJECT
public:
    enum class Mode { translation, recognition };

    CloudRunner(LiveSession &session, Mode mode, QObject *parent = nullptr);
    Mode mode() const { return m_mode; }

    void didWRSDKInit() override;
    // The results of the current session on their way to the main thread (nullptr before a start).
    const SpeechResultQueue *results() const { return m_results.get(); }

protected:
    void startEngine(const Languages &languages) override;
    void stopEngine(std::function<void()> done) override;

private:
    void startTranslation(const Languages &languages);
    void startRecognition(const Languages &languages);
    // The engine's error report and a new result queue, bound to the session as it is now.
    void bindEngine(WRSDKManager &engine);

    const Mode m_mode;
    std::shared_ptr<SpeechResultQueue> m_results;
};
