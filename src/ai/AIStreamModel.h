#pragma once

#include <QString>

#include <functional>
#include <mutex>

// One turn of the AI chat: the question, its conversation, the answer received so far and the
// owner's callbacks. The stream client appends to the answer on its own thread while the owner
// reads it on the main thread; the two are serialised here.
class AIStreamModel {
public:
    qint64 id = 0; // row id of the turn; 0 until stored
    int type = 1;
    QString userMessage;
    qint64 sessionId = 0; // 0 asks the service for a new conversation

    QString responseText() const;
    void appendResponse(const QString &piece);
    void setResponseText(const QString &text);

    std::function<void(qint64 sessionId)> onSessionid;
    std::function<void(const QString &text)> onError;
    std::function<void(const QString &piece)> onUpdate;
    std::function<void(qint64 id, const QString &responseText, qint64 sessionId)> didComplete;

private:
    mutable std::mutex m_mutex;
    QString m_responseText;
};
