#pragma once

#include <memory>

#include "session/SessionRunner.h"
#include "speech/AzTokenDelegate.h"

class AzTokenManager;
class SpeechResultQueue;

// Interpretation into headphones (WRSDKEJManager): capture starts with the session, the engine
// when the runner's speech token arrives; every final translation is spoken, one after another.
// Token fetching that gives up is dropped(); the engine's errors arrive as engineError (the
// message the user reads; the engine has ended). The session recording ends first at the stop.
class HeadphoneRunner : public SessionRunner, public AzTokenDelegate {
    Q_OBJECT
public:
    explicit HeadphoneRunner(LiveSession &session, QObject *parent = nullptr);

    AzTokenManager *tokens() const { return m_tokens; }
    // Puts the runner's result and error handlers into the shared engine, bound to the session
    // as it is now (also done by every start).
    void bindEngine();
    // The results of the current session on their way to the main thread.
    const SpeechResultQueue *results() const { return m_results.get(); }

    void tokenDidLoad(const AzTokenModel &model) override;
    void tokenDidRefresh(const AzTokenModel &model) override;
    void tokenDidFail(const QString &message) override;

protected:
    void startEngine(const Languages &languages) override;
    void stopEngine(std::function<void()> done) override;
    bool endsRecordingFirst() const override { return true; }

private:
    AzTokenManager *m_tokens;
    Languages m_languages;
    std::shared_ptr<SpeechResultQueue> m_results;
};
