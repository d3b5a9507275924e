#pragma once

#include <QString>

#include <functional>

#include <pulse/pulseaudio.h>

#include "platform/audio/AudioStatus.h"

// One connection to the sound server with its own event thread (a libpulse threaded main loop).
// Callbacks of the context and of every stream made on it run on that thread, with the loop's
// lock held; so while a caller holds the lock, no callback of this connection is running.
// Every wait is bounded: a server that stops answering gives a time-out, never a hang.
// Use from any thread but the connection's own event thread.
class PulseConnection {
public:
    static constexpr int kDefaultTimeoutMs = 3000;

    explicit PulseConnection(const QString &threadName);
    ~PulseConnection();
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    // Connects to the server named by the environment (PULSE_SERVER or the client
    // configuration). Never starts a server of its own.
    AudioStatus connect(int timeoutMs = kDefaultTimeoutMs);
    // True while the context is connected and usable.
    bool isReady();

    pa_context *context() const { return context_; }

    // Holds the loop's lock for its lifetime.
    class Locker {
    public:
        explicit Locker(PulseConnection &c)
            : loop_(c.loop_) {
            pa_threaded_mainloop_lock(loop_);
        }
        ~Locker() { pa_threaded_mainloop_unlock(loop_); }
        Locker(const Locker &) = delete;
        Locker &operator=(const Locker &) = delete;

    private:
        pa_threaded_mainloop *loop_;
    };

    // Lock held: waits until done() holds or timeoutMs passes; returns done().
    // Callbacks that change what done() reads must call signal().
    bool waitLocked(const std::function<bool()> &done, int timeoutMs);
    // Lock held: waits for op to end. On time-out or a lost connection the operation is
    // cancelled, so its callback never runs afterwards. A null op means the call was refused.
    AudioStatus finishLocked(pa_operation *op, const QString &what, int timeoutMs = kDefaultTimeoutMs);
    // Lock held: the context's last error.
    AudioStatus lastErrorLocked() const;
    bool isReadyLocked() const;

    // Wakes a waiter; for callbacks on the event thread.
    void signal() { pa_threaded_mainloop_signal(loop_, 0); }
    // A stream operation's callback that wakes the waiter of finishLocked (userdata: this).
    static void onStreamSuccess(pa_stream *, int, void *connection) {
        static_cast<PulseConnection *>(connection)->signal();
    }

private:
    static void onContextState(pa_context *c, void *self);

    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
};
