#pragma once

#include <QString>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

class GRDBDataManager;

// Writes the growing answers of the chat turns to their rows on a thread of its own, so the UI
// thread never waits for the disk. Rewrites of one row are merged (the latest text wins); a
// finish carries the final text and marks the row finished. Pending writes are done before the
// writer goes.
class ChatRowWriter {
public:
    explicit ChatRowWriter(GRDBDataManager &store);
    ~ChatRowWriter();
    ChatRowWriter(const ChatRowWriter &) = delete;
    ChatRowWriter &operator=(const ChatRowWriter &) = delete;

    void updateResponse(qint64 rowId, const QString &text);
    void finish(qint64 rowId, const QString &text);
    // Returns once everything handed over so far is written.
    void waitForIdle();

private:
    struct Pending {
        std::optional<QString> text;
        bool finished = false;
    };
    void run();

    GRDBDataManager &m_store;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::map<qint64, Pending> m_pending;
    bool m_writing = false;
    bool m_stop = false;
    std::thread m_thread;
};
