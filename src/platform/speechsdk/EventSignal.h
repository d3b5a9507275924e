#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <functional>
#include <memory>
#include <vector>

// One event of a recognizer: handlers are attached on any thread and called, in the order they
// were attached, on the thread that raises the event. Copies share their handlers, so the
// connection thread raises through a copy while the owner keeps attaching or disconnects all.
template <typename Args> class EventSignal {
public:
    using Handler = std::function<void(const Args &)>;

    void connect(Handler handler) {
        QMutexLocker lock(&m_core->mutex);
        m_core->handlers.push_back(std::move(handler));
    }

    void disconnectAll() {
        QMutexLocker lock(&m_core->mutex);
        m_core->handlers.clear();
    }

    bool isConnected() const {
        QMutexLocker lock(&m_core->mutex);
        return !m_core->handlers.empty();
    }

    // Calls every handler with args; handlers run without the lock held, so they may attach,
    // disconnect or stop the recognizer themselves.
    void raise(const Args &args) const {
        std::vector<Handler> handlers;
        {
            QMutexLocker lock(&m_core->mutex);
            handlers = m_core->handlers;
        }
        for (const Handler &h : handlers)
            h(args);
    }

private:
    struct Core {
        QMutex mutex;
        std::vector<Handler> handlers;
    };
    std::shared_ptr<Core> m_core = std::make_shared<Core>();
};
