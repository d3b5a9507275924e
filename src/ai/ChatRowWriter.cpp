/*
 * Passes chat texts from the calling threads to one worker through m_pending, which holds the
 * newest text per row id under m_mutex. Callers change an entry and signal m_wake; run() swaps the
 * whole map out, writes it with the lock released and signals m_idle if nothing new came in
 * meanwhile.
 */
#include "ai/ChatRowWriter.h"

#include "platform/log/LogPrint.h"
#include "history/GRDBDataManager.h"

// m_thread is the last member of the class, so the mutex, the conditions and the map exist before
// run() touches them.
ChatRowWriter::ChatRowWriter(GRDBDataManager &store)
    : m_store(store)
    , m_thread([this] { run(); }) {}

ChatRowWriter::~ChatRowWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ChatRowWriter::updateResponse(qint64 rowId, const QString &text) {
    {
        std::lock_guard lock(m_mutex);
        Pending &p = m_pending[rowId];
        // While a finish for this row is still waiting, a later rewrite is dropped, so it cannot
        // replace the final text.
        if (!p.finished)
            p.text = text;
    }
    m_wake.notify_all();
}

void ChatRowWriter::finish(qint64 rowId, const QString &text) {
    {
        std::lock_guard lock(m_mutex);
        Pending &p = m_pending[rowId];
        p.text = text;
        p.finished = true;
    }
    m_wake.notify_all();
}

void ChatRowWriter::waitForIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_pending.empty() && !m_writing; });
}

void ChatRowWriter::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_pending.empty(); });
        // Stopping counts only once the map is empty, so entries left at destruction are still
        // taken up before join() returns.
        if (m_pending.empty() && m_stop)
            return;
        std::map<qint64, Pending> batch;
        batch.swap(m_pending);
        // The map is already empty here; without this flag waitForIdle() would return in the
        // middle of the write.
        m_writing = true;
        lock.unlock();
        if (DatabaseQueue *q = m_store.dbQueue()) {
            for (const auto &[id, p] : batch) {
                const QString text = p.text.value_or(QString());
                const SqlStatus s = q->write([&, id = id, finished = p.finished](SqliteConnection &db) {
                    return finished ? GRDBDataManager::finishChatMessage(db, text, id)
                                    : GRDBDataManager::updateChatResponse(db, text, id);
                });
                // A failed finish is of no consequence to the turn; a failed rewrite is logged.
                if (!s.ok() && !p.finished)
                    logPrint(s.error());
            }
        }
        lock.lock();
        m_writing = false;
        if (m_pending.empty())
            m_idle.notify_all();
    }
}
