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
#include "ai/StreamedMarkdown.h"

class AIStreamingClient;
class ChatRowWriter;
class GRDBDataManager;

// Between the AI chat page and the stream client: turns each question into a streamed turn,
// keeps every turn as a row of "ai_chat_messages", hands the answer to the page as HTML rendered
// from its Markdown (40 ms after the last piece, and at least every 100 ms while pieces keep
// coming; less often while the answer's open end is long), resumes the latest conversation and
// builds the page's record of earlier turns. Main thread, except where noted.
//
// A view model that goes while an answer streams stops the answer and stores it, finished, as it
// had arrived.
//
// One answer streams at a time: a question is refused while the last one is still answered (the
// page keeps it for later), so every piece the page receives belongs to its latest question, and
// all of an answer's text reaches the page before the answer's end.
class AIStreamViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kFlushDelayMs = 40;
    static constexpr int kMaxFlushDelayMs = 100;
    // An open end of this many characters is rendered again at most once a millisecond...
    static constexpr int kOpenCharsPerMs = 2000;
    // ...and at least once a second.
    static constexpr int kMaxRenderGapMs = 1000;

    explicit AIStreamViewModel(GRDBDataManager &store, QObject *parent = nullptr);
    explicit AIStreamViewModel(QObject *parent = nullptr);
    ~AIStreamViewModel() override;

    // The answer so far: HTML of newly settled blocks to append, and of the open end to show in
    // place of the last one.
    std::function<void(const QString &settledHtml, const QString &openHtml)> didStreamTextBack;
    std::function<void(const AIStreamModel &turn)> didStreamModelEndBack;
    std::function<void(const QString &text)> onError;

    qint64 sessionId = 0;
    const QList<std::shared_ptr<AIStreamModel>> &streamModels() const { return m_streamModels; }

    // Starts one turn; nothing is sent (false) while an answer streams or when the question
    // cannot be stored.
    bool send(const QString &text);
    bool isAnswering() const { return m_activeTurn != nullptr; }
    // Stops the answer that streams: it ends, as it stands, as soon as its transfer has stopped.
    void stopAnswer();
    void copyAnswer(qint64 rowId);
    // Whether rowId is a stored turn (its pending writes done first).
    bool hasStoredTurn(qint64 rowId);
    // The stored turns as the page's record (JSON array), absent when there are none. Any thread.
    std::optional<QString> getAllChatJSData() const;
    // getAllChatJSData() read on a worker thread; done gets the record on the main thread while
    // context exists. The load holds nothing of the view model: the view model (and context)
    // may go while it runs.
    void loadRecord(QObject *context, std::function<void(const QString &record)> done) const;
    GRDBDataManager &store() const { return m_store; }
    // Returns once every answer handed over so far is in its row (the rows are written on a
    // thread of their own).
    void waitForStoredAnswers();

    // The record of a list of rows (answers as HTML); absent when it would be empty.
    static std::optional<QString> recordJson(const QList<struct AIChatMessageRecord> &rows);

Q_SIGNALS:
    // The restore of the latest conversation has been applied.
    void sessionRestored();
    // An answer has started or ended.
    void answeringChanged(bool answering);

private:
    void loadLatestSession();
    std::optional<struct AIChatMessageRecord> storedTurn(qint64 rowId);
    void scheduleFlush();
    void flushJSBuffer(bool final = false);
    int renderGapMs() const;
    void bindCallbacks(const std::shared_ptr<AIStreamModel> &turn);

    GRDBDataManager &m_store;
    // Shared with background loads of the record, which may outlive the view model.
    std::shared_ptr<ChatRowWriter> m_rowWriter;
    QList<std::shared_ptr<AIStreamModel>> m_streamModels;
    std::shared_ptr<AIStreamModel> m_activeTurn;
    std::shared_ptr<AIStreamingClient> m_activeClient;
    QString m_answer;      // the active answer as it reached the main thread
    bool m_unsent = false; // m_answer has grown since the page last got it
    StreamedMarkdown m_markdown;
    qsizetype m_openChars = 0;
    bool m_openShown = false; // the page shows an open end of the active answer
    QTimer m_jsFlushTimer;
    QElapsedTimer m_pendingSince; // since the oldest piece not yet handed to the page
};
