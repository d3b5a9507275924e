#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "core/LanguageListModel.h"
#include "session/LiveSession.h"

// One speech engine run inside a page's LiveSession, without any widget. The page picks the
// runner of its engine, calls start and stop, and draws what the signals report.
//
// start: the audio route, then the engine; capture (recording name, clock, session recording,
// sound into the engine) begins once the engine is ready to take audio (captureStarted).
// stop: the route back, capture stops, the engine stops, then the save and the end of the
// session recording; every engine callback, reply and event of the session is bound to its
// identifier and dropped once the stop (or the next start) has renewed it.
//
// Main thread only; chunks reach the engine on the capture thread.
class SessionRunner : public QObject {
    Q_OBJECT
public:
    struct Languages {
        LanguageListModel source;
        LanguageListModel target;
    };

    explicit SessionRunner(LiveSession &session, QObject *parent = nullptr);
    ~SessionRunner() override;

    LiveSession &session() const { return m_session; }

    // How capture starts once the engine is ready.
    void setCaptureOptions(const LiveSession::CaptureOptions &options) { m_captureOptions = options; }
    // The save of the stop; by default the session's snapshot is written (LiveSession::saveNow).
    void setSave(std::function<void()> save) { m_save = std::move(save); }

    // A new session identifier (unless the engine prepared its start under one already), the
    // audio route, then the engine. With routeRequired, a route that is not ready starts
    // nothing and gives false; otherwise the session runs on the devices as they are.
    bool start(const Languages &languages, bool routeRequired = true);
    // The stop sequence; it may be run on a session that never started (a failed start): each
    // step does nothing when it has nothing to undo. True when it has ended; false when the
    // engine stops later, its last results still arriving: stopped() follows, unless another
    // session took over meanwhile.
    bool stop();

    // From start until stop.
    bool isActive() const { return m_active; }
    // From the engine's ready report until stop.
    bool isCapturing() const { return m_capturing; }
    // A stop waits for the engine.
    bool isStopping() const { return m_stopping; }

Q_SIGNALS:
    // The engine is ready and capture runs (session().fileName() names the recording).
    void captureStarted();
    // A result of the engine: the recognised text and its translation (empty when the engine
    // only recognises); partial results are replaced by later ones.
    void result(const QString &source, const QString &translation, bool isFinal);
    // An error the engine reported while the session runs (details may be empty).
    void engineError(const QString &details);
    // The engine's connection ended by itself while the session runs.
    void dropped();
    // The session cannot go on (a start that failed, a failure while running): the page ends
    // it as a stop click does, and shows message when there is one.
    void failed(const QString &message);
    // A stop that waited for its engine has ended (also when the engine ended at once).
    void stopped();

protected:
    // Starts the engine; the session identifier is current. It calls startCapture once the
    // engine can take audio.
    virtual void startEngine(const Languages &languages) = 0;
    // Stops the engine and runs done once it has stopped (now or later). An engine whose stop
    // finishes its last results first calls waitsForEngine before it stops.
    virtual void stopEngine(std::function<void()> done) = 0;
    void waitsForEngine() { m_stopWaits = true; }
    // Whether the start keeps the identifier that a preparation ahead of it adopted.
    virtual bool keepsIdentifier() const { return false; }
    // Whether the session recording ends before capture stops (else after the save).
    virtual bool endsRecordingFirst() const { return false; }

    // Capture, with the sound handed to sink on the capture thread as delivery says, while this
    // runner exists.
    void startCapture(std::function<void(const QByteArray &chunk)> sink, AudioDelivery delivery);

private:
    void finishStop();

    LiveSession &m_session;
    LiveSession::CaptureOptions m_captureOptions;
    std::function<void()> m_save;
    bool m_active = false;
    bool m_capturing = false;
    bool m_stopping = false;
    bool m_stopWaits = false;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};
