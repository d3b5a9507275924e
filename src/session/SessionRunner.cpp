/*
 * Runs a session's start and stop in a fixed order around an engine supplied by a subclass.
 * Starting settles the identifier, opens the audio route and hands over to startEngine, which
 * calls startCapture when it can take audio. Stopping unwinds capture first, then lets stopEngine
 * call back into finishStop, either at once or later.
 */
#include "session/SessionRunner.h"

#include <QPointer>

SessionRunner::SessionRunner(LiveSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session) {
    m_captureOptions = {.record = true, .restartClock = true, .fileName = {}};
}

SessionRunner::~SessionRunner() {
    m_alive->store(false);
}

bool SessionRunner::start(const Languages &languages, bool routeRequired) {
    if (!keepsIdentifier())
        m_session.renew();
    // The route is tried in both modes, but its failure counts only when it is required. That
    // early return leaves the three flags untouched, though the identifier may already be renewed.
    if (!m_session.openAudioRoute(routeRequired) && routeRequired)
        return false;
    m_active = true;
    m_capturing = false;
    m_stopping = false;
    startEngine(languages);
    return true;
}

void SessionRunner::startCapture(std::function<void(const QByteArray &)> sink, AudioDelivery delivery) {
    // The sink shares ownership of the flag, so a chunk on the capture thread can still read it
    // after the runner is destroyed.
    std::shared_ptr<std::atomic<bool>> alive = m_alive;
    LiveSession::CaptureOptions options = m_captureOptions;
    options.delivery = delivery;
    m_session.startCapture(
        [alive, sink = std::move(sink)](const QByteArray &chunk) {
            if (alive->load())
                sink(chunk);
        },
        options);
    m_capturing = true;
    Q_EMIT captureStarted();
}

bool SessionRunner::stop() {
    const QUuid stopping = m_session.id();
    m_active = false;
    m_capturing = false;
    m_session.closeAudioRoute();
    if (endsRecordingFirst())
        m_session.stopRecording();
    m_session.stopCapture();
    m_stopping = true;
    // Cleared before stopEngine, because the engine raises it from inside that call through
    // waitsForEngine.
    m_stopWaits = false;
    QPointer<SessionRunner> self(this);
    stopEngine([self, stopping] {
        // Another session may have started while the engine stopped: its recording and its
        // saved entry are not this stop's to end.
        if (!self || !self->m_session.isCurrent(stopping))
            return;
        const bool waited = self->m_stopWaits;
        self->finishStop();
        if (waited)
            Q_EMIT self->stopped();
    });
    return !m_stopWaits;
}

void SessionRunner::finishStop() {
    m_stopping = false;
    m_session.renew();
    if (m_save)
        m_save();
    else
        m_session.saveNow();
    m_session.stopRecording();
}
