/*
 * Finds out whether the microphone can be used by opening a record stream for a moment. The check
 * blocks its thread, so requestAccess runs it on a worker and passes the answer to the main queue.
 */
#include "platform/audio/MicrophonePermission.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include "platform/dispatch/MainQueue.h"

namespace {

enum class Probe { pending, granted, refused };

// Connects, opens a record stream on the default source and waits for it to become ready
// (granted) or to fail (refused). The stream is closed again at once; nothing is recorded.
Probe probeRecordStream(int timeoutMs) {
    // The probe has a main loop of its own and drives it itself, so it does not depend on the
    // calling thread's event loop.
    pa_mainloop *loop = pa_mainloop_new();
    if (!loop)
        return Probe::refused;
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), "Velqo microphone check");
    pa_stream *stream = nullptr;
    Probe result = Probe::pending;
    // NOAUTOSPAWN keeps the check from starting a sound server. A null context ends here as
    // refused, so the loop below never reads its state.
    if (!context || pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        result = Probe::refused;

    QDeadlineTimer deadline(timeoutMs);
    while (result == Probe::pending && !deadline.hasExpired()) {
        // Iterates without blocking and sleeps 2 ms between rounds, so the deadline is still
        // checked when the server stays silent.
        if (pa_mainloop_iterate(loop, 0, nullptr) < 0) {
            result = Probe::refused;
            break;
        }
        const pa_context_state_t cs = pa_context_get_state(context);
        if (!PA_CONTEXT_IS_GOOD(cs)) {
            result = Probe::refused;
        } else if (cs == PA_CONTEXT_READY && !stream) {
            // The stream can be made only once the context is ready, and only once; later rounds
            // watch its state instead.
            const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, 16000, 1};
            stream = pa_stream_new(context, "microphone check", &sampleFormat, nullptr);
            if (!stream || pa_stream_connect_record(stream, nullptr, nullptr, PA_STREAM_NOFLAGS) < 0)
                result = Probe::refused;
        } else if (stream) {
            const pa_stream_state_t ss = pa_stream_get_state(stream);
            if (ss == PA_STREAM_READY)
                result = Probe::granted;
            else if (!PA_STREAM_IS_GOOD(ss))
                result = Probe::refused;
        }
        if (result == Probe::pending)
            QThread::msleep(2);
    }

    // Taken down in reverse order of creation: the stream needs its context, and the context needs
    // the loop.
    if (stream) {
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
    if (context) {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    // A probe still pending at the deadline counts as refused.
    return result == Probe::granted ? Probe::granted : Probe::refused;
}

} // namespace

MicrophonePermission::Status MicrophonePermission::authorizationStatus(int timeoutMs) {
    return probeRecordStream(timeoutMs) == Probe::granted ? Status::authorized : Status::denied;
}

void MicrophonePermission::requestAccess(std::function<void(bool)> completion) {
    (void)QtConcurrent::run([completion = std::move(completion)] {
        const bool granted = authorizationStatus() == Status::authorized;
        // The completion runs on the main queue, not on the worker that probed; an empty one is
        // skipped.
        mainQueue().async([completion, granted] {
            if (completion)
                completion(granted);
        });
    });
}
