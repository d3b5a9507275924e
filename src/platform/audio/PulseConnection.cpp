/*
 * Runs a libpulse context on a threaded main loop and turns its asynchronous calls into blocking
 * ones with a time limit. A caller takes the lock, starts an operation and waits; waiting gives up
 * the lock, so callbacks can run on the event thread and signal the caller to look again. If the
 * loop cannot be created or started, both pointers stay null, which connect() and isReady() check
 * before they lock.
 */
#include "platform/audio/PulseConnection.h"

#include <pulse/rtclock.h>

PulseConnection::PulseConnection(const QString &threadName) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_)
        return;
    // Linux allows thread names of at most 15 bytes.
    pa_threaded_mainloop_set_name(loop_, threadName.left(15).toUtf8().constData());
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Velqo");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "velqo");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Velqo", props);
    pa_proplist_free(props);
    // Set before the loop's thread starts, so no lock is needed yet.
    if (context_)
        pa_context_set_state_callback(context_, &PulseConnection::onContextState, this);
    if (pa_threaded_mainloop_start(loop_) < 0) {
        // The context goes before the loop it was made on; the null pointers then make the
        // destructor return early.
        if (context_)
            pa_context_unref(context_);
        context_ = nullptr;
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }
}

PulseConnection::~PulseConnection() {
    if (!loop_)
        return;
    {
        Locker lock(*this);
        if (context_) {
            // Removed first, so that disconnecting cannot call back into an object being
            // destroyed.
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
    }
    // Waits for the event thread to end, which may itself need the lock, so the Locker's scope has
    // to be closed by now.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

void PulseConnection::onContextState(pa_context *, void *self) {
    static_cast<PulseConnection *>(self)->signal();
}

AudioStatus PulseConnection::connect(int timeoutMs) {
    if (!loop_ || !context_)
        return AudioStatus::fromPulse(PA_ERR_INTERNAL);
    Locker lock(*this);
    // A repeated call on a context that is still connecting just waits again.
    if (pa_context_get_state(context_) == PA_CONTEXT_UNCONNECTED)
        pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr); // a refusal fails the context
    const bool settled = waitLocked(
        [this] {
            const pa_context_state_t s = pa_context_get_state(context_);
            return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
        },
        timeoutMs);
    if (!settled)
        return AudioStatus::timedOut(QStringLiteral("Connecting to the sound server"));
    if (isReadyLocked())
        return AudioStatus::success();
    const AudioStatus failure = lastErrorLocked();
    return {failure.code, QStringLiteral("Cannot reach the sound server: %1").arg(failure.description)};
}

bool PulseConnection::isReady() {
    if (!loop_ || !context_)
        return false;
    Locker lock(*this);
    return isReadyLocked();
}

bool PulseConnection::isReadyLocked() const {
    return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

AudioStatus PulseConnection::lastErrorLocked() const {
    return AudioStatus::fromPulse(context_ ? pa_context_errno(context_) : PA_ERR_INTERNAL);
}

namespace {
// Lives on the stack of waitLocked(), which frees the timer before it returns.
struct Deadline {
    PulseConnection *connection;
    bool expired = false;
};

void onDeadline(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *userdata) {
    auto *d = static_cast<Deadline *>(userdata);
    d->expired = true;
    d->connection->signal();
}
} // namespace

bool PulseConnection::waitLocked(const std::function<bool()> &done, int timeoutMs) {
    if (done())
        return true;
    Deadline deadline{this};
    // A negative time-out counts as zero; 3000 ms become 3,000,000 µs on libpulse's own clock.
    pa_time_event *timer = pa_context_rttime_new(
        context_, pa_rtclock_now() + pa_usec_t(std::max(0, timeoutMs)) * PA_USEC_PER_MSEC, &onDeadline,
        &deadline);
    // Without a timer nothing would bound the wait, so there is none.
    if (!timer)
        return done();
    // A signal may be meant for something else, so the condition is tested after each wake-up.
    while (!done() && !deadline.expired)
        pa_threaded_mainloop_wait(loop_);
    pa_threaded_mainloop_get_api(loop_)->time_free(timer);
    return done();
}

AudioStatus PulseConnection::finishLocked(pa_operation *op, const QString &what, int timeoutMs) {
    if (!op)
        return lastErrorLocked();
    // A lost connection ends the wait too, since the answer can no longer come.
    const bool finished = waitLocked(
        [this, op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING || !isReadyLocked(); },
        timeoutMs);
    // Read before cancelling, which changes the state. Done only means that the server answered;
    // whether it agreed is for the operation's callback to record.
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    if (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
        pa_operation_cancel(op);
    pa_operation_unref(op);
    if (done)
        return AudioStatus::success();
    if (!finished)
        return AudioStatus::timedOut(what);
    return lastErrorLocked();
}
