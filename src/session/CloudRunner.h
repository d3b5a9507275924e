#pragma once

#include "session/SessionRunner.h"
#include "speech/WRSDKDelegate.h"

// The cloud engine (WRSDKManager) of a page: speech translation of the live subtitle page, or
// recognition without translation of the speech recognition page. The engine fetches its token
// and builds its recognizer; its ready report (didWRSDKInit) starts capture, unless the session
// stopped meanwhile. Cancellations arrive as engineError.
class CloudRunner : public SessionRunner, public WRSDKDelegate {
    Q_OBJECT
public:
    enum class Mode { translation, recognition };

    CloudRunner(LiveSession &session, Mode mode, QObject *parent = nullptr);
    Mode mode() const { return m_mode; }

    void didWRSDKInit() override;

protected:
    void startEngine(const Languages &languages) override;
    void stopEngine(std::function<void()> done) override;

private:
    void startTranslation(const Languages &languages);
    void startRecognition(const Languages &languages);

    const Mode m_mode;
};
