#pragma once

#include <QUuid>

#include "session/SessionRunner.h"

struct FResult;

// The high-precision engine: the streaming recognition service (KzrTool) with the backend's
// service key, and the text translation of every recognised text. Capture starts as soon as
// the socket is asked for; chunks written while it opens go out once it is open. The socket
// closing by itself during the session is dropped(); a token reply without a usable key is
// failed() without a message. Results are the text translation's replies.
class HighPrecisionRunner : public SessionRunner {
    Q_OBJECT
public:
    using SessionRunner::SessionRunner;

    // The reply of one text translation asked for by the session `sessionID`: applied only while
    // that session runs.
    void handleTextTranslationReply(const FResult &result, bool isFinal, const QUuid &sessionID);

protected:
    void startEngine(const Languages &languages) override;
    void stopEngine(std::function<void()> done) override;

private:
    void handleToken(const FResult &result, const QUuid &sessionID);
    void connectSocket(const QString &key, const QUuid &sessionID);
    void handleConnection(bool connected, const QUuid &sessionID);
    void handleFrame(const QString &text, const QUuid &sessionID);
    void translateText(const QString &text, bool isFinal, const QUuid &sessionID);

    Languages m_languages;
};
