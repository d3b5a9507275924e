#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "ai/AIStreamModel.h"

class ChatRowWriter;
class GRDBDataManager;

// Between the AI chat page and the stream client: turns each question into a streamed turn,
// keeps every turn as a row of "ai_chat_messages", hands the answer text to the page in small
// batches (40 ms after the last piece, and at least every 100 ms while pieces keep coming), resumes the
// latest conversation and builds the page's record of earlier turns. Main thread, except where noted.
class AIStreamViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kFlushDelayMs = 40;
    static constexpr int kMaxFlushDelayMs = 100;

    explicit AIStreamViewModel(GRDBDataManager &store, QObject *parent = nullptr);
    explicit AIStreamViewModel(QObject *parent = nullptr);
    ~AIStreamViewModel() override;

    std::function<void(const QString &text)> didStreamTextBack;
    std::function<void(const AIStreamModel &turn)> didStreamModelEndBack;
    std::function<void(const QString &text)> onError;

    qint64 sessionId = 0;
    const QList<std::shared_ptr<AIStreamModel>> &streamModels() const { return m_streamModels; }

    // Starts one turn; nothing is sent when the question cannot be stored.
    void send(const QString &text);
    void copyAnswer(qint64 rowId);
    // The stored turns as the page's record (JSON array), absent when there are none. Any thread.
    std::optional<QString> getAllChatJSData() const;
    GRDBDataManager &store() const { return m_store; }
    // Returns once every answer handed over so far is in its row (the rows are written on a
    // thread of their own).
    void waitForStoredAnswers();

    // The record of a list of rows; absent when it would be empty.
    static std::optional<QString> recordJson(const QList<struct AIChatMessageRecord> &rows);

Q_SIGNALS:
    // The restore of the latest conversation has been applied.
    void sessionRestored();

private:
    void loadLatestSession();
    void scheduleFlush();
    void flushJSBuffer();
    void bindCallbacks(const std::shared_ptr<AIStreamModel> &turn);

    GRDBDataManager &m_store;
    std::unique_ptr<ChatRowWriter> m_rowWriter;
    QList<std::shared_ptr<AIStreamModel>> m_streamModels;
    QString m_jsBuffer;
    QTimer m_jsFlushTimer;
    QElapsedTimer m_pendingSince; // since the oldest piece not yet handed to the page
};
