#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

// The results of one recognizer on their way from the speech thread to the main thread.
//
// A service may send hypotheses far faster than a page can draw them, and a row shows only the
// latest one: a partial result that waits here is replaced by the next partial; finals are
// never dropped nor reordered. At most one hand-on is queued to the main thread at a time, and
// it takes everything waiting; partials are handed on at most once per kPartialIntervalMs,
// finals at the next turn of the main loop. What waits is then at most the finals of that
// interval, each with one partial before it, and one partial, however fast hypotheses come.
class SpeechResultQueue : public std::enable_shared_from_this<SpeechResultQueue> {
public:
    struct Result {
        QString source;
        QString translation;
        bool isFinal = false;
    };
    using Deliver = std::function<void(const Result &)>;

    static constexpr int kPartialIntervalMs = 50;

    // deliver runs on the main thread, once per result handed on.
    static std::shared_ptr<SpeechResultQueue> create(Deliver deliver);

    // Any thread.
    void push(const Result &result);

    // Results waiting now; the most that ever waited at once.
    qsizetype waiting() const;
    qsizetype mostWaiting() const;

private:
    explicit SpeechResultQueue(Deliver deliver);
    void handOn();

    const Deliver m_deliver;
    mutable QMutex m_mutex;
    QList<Result> m_waiting;
    bool m_handOnQueued = false;
    qsizetype m_mostWaiting = 0;
    QElapsedTimer m_sincePartial; // since a partial was last handed on
};
