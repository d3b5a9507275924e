#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "history/VQHistoryListModel.h"
#include "platform/dispatch/MainQueue.h"
#include "session/SessionAudioSource.h"

// One running session of a speech page, whatever engine it runs on, without any widget:
//  - the session identifier: every engine callback, reply and event is bound to the identifier
//    current when it was asked for (bind/isCurrent) and dropped once another session runs;
//  - capture: the recording name, the named one-second clock, the session recording and the
//    audio source whose chunks go to the engine;
//  - the saved-session writes (a record written now, or coalesced to one write a second; a
//    write still pending when the application quits is made, and reaches the file, then);
//  - the live share frames;
//  - a sound server that goes away mid-session: the user is told, capture is tried again with
//    growing pauses, and when it does not come back the page is asked to end the session
//    (endRequested), which saves what it has.
// A page owns one LiveSession per side it records. Main thread only.
class LiveSession : public QObject {
    Q_OBJECT
public:
    static constexpr int kSaveCoalesceMs = 1000;
    static inline const QString kAudioLostText = QStringLiteral("声音服务已断开，正在重新连接…");
    static inline const QString kAudioBackText = QStringLiteral("声音服务已恢复，继续识别");
    static inline const QString kAudioGaveUpText = QStringLiteral("声音服务无法恢复，本次会话已结束并保存");

    enum class AudioState {
        off,          // no capture
        flowing,      // the source records
        reconnecting, // the input ended; the next attempt is scheduled
    };

    // clockTimerName: the page's own named clock timer (MCGCDTimer); empty for a session
    // without a clock (the second side of a meeting). audio: where the sound comes from; the
    // shared microphone recorder when null.
    explicit LiveSession(QString clockTimerName, std::unique_ptr<SessionAudioSource> audio = nullptr,
                         QObject *parent = nullptr);
    ~LiveSession() override;

    // ---- identifier ----
    QUuid id() const { return m_id; }
    bool isCurrent(const QUuid &id) const { return id == m_id; }
    // A new identifier: everything bound to the earlier one is dropped from now on.
    QUuid renew();
    // Takes an identifier made earlier (a start prepared ahead under its own tag).
    void adopt(const QUuid &id) { m_id = id; }
    // A callable for any thread: it hands its arguments to the main queue and runs fn there only
    // while this session exists and still has the identifier it had when bind was called.
    template <typename... Args>
    std::function<void(Args...)> bind(std::type_identity_t<std::function<void(Args...)>> fn) const {
        std::function<void(Args...)> guarded = guard<Args...>(std::move(fn));
        return [guarded](Args... args) { mainQueue().async([guarded, args...] { guarded(args...); }); };
    }
    // The same check without the hop, for callers already on the main thread.
    template <typename... Args>
    std::function<void(Args...)> guard(std::type_identity_t<std::function<void(Args...)>> fn) const {
        QPointer<const LiveSession> self(this);
        const QUuid id = m_id;
        return [self, id, fn = std::move(fn)](Args... args) {
            if (self && self->isCurrent(id))
                fn(args...);
        };
    }

    // ---- audio route ----
    // The route the stored audio source asks for; true when it is ready. When it is (or when
    // required is false) the app is marked translating.
    bool openAudioRoute(bool required = true);
    // Back to the microphone when the route was changed, and the app no longer translating.
    void closeAudioRoute();

    // ---- capture ----
    struct CaptureOptions {
        // Whether this session makes the session recording (one side of two records it).
        bool record = true;
        // Whether a clock timer of that name that already runs starts over; when false it
        // keeps running and keeps driving the clock.
        bool restartClock = true;
        // The recording name; empty: the whole seconds since 1970 at this moment.
        QString fileName;
        // How the sink is handed the sound: whole chunks, or each piece as it is captured
        // (for an engine that streams any payload size on at once).
        AudioDelivery delivery = AudioDelivery::wholeChunks;
    };
    // The recording name, the clock (a tick a second, clockTicked; none when the clock timer's
    // name is empty), the session recording and the audio source into sink.
    void startCapture(SessionAudioSource::ChunkSink sink, const CaptureOptions &options);
    void startCapture(SessionAudioSource::ChunkSink sink) { startCapture(std::move(sink), CaptureOptions{}); }
    // Stops the audio source and the clock and gives up reconnecting. The recording goes on
    // until stopRecording.
    void stopCapture();
    void stopRecording();
    // Removes the recording of this session (a session that kept nothing).
    void discardRecording();
    bool isCapturing() const { return m_audioState != AudioState::off; }
    AudioState audioState() const { return m_audioState; }
    // The recording name of the current or last capture; empty before.
    QString fileName() const { return m_fileName; }
    void clearFileName() { m_fileName.clear(); }
    QString clockTimerName() const { return m_clockTimerName; }

    // ---- saved session ----
    // What saveNow and the coalesced save write (the session's record as it stands).
    void setSnapshot(std::function<std::optional<VQHistoryListModel>()> snapshot) {
        m_snapshot = std::move(snapshot);
    }
    // Writes the snapshot now (cancelling a pending coalesced write).
    void saveNow();
    // One write a second at most while results keep coming.
    void saveSoon();
    bool hasPendingSave() const { return m_saveTimer.isActive(); }
    // The record, in place of the entry with its name and start (or appended).
    static void upsertSaved(const VQHistoryListModel &record);
    // The record appended to the saved-session list.
    static void appendSaved(const VQHistoryListModel &record);

    // ---- share ----
    // One subtitle update to the viewers of the live share, for the signed-in user; false when
    // nobody is signed in or the share connection is down (nothing sent).
    static bool shareFrame(const QString &sourceText, const QString &translation, bool isSentence);

    // ---- messages ----
    // How the messages of this session reach the user: the page shows them over its own window
    // (a meeting or floating window of its own). Unset, they are shown over the main window
    // (WindowHooks' toast).
    void setNoticeHandler(std::function<void(const QString &text)> show) {
        m_noticeHandler = std::move(show);
    }
    // Tells the user text the way this session's own messages are told (notice, then the
    // handler): why an engine ended the session, for example.
    void tell(const QString &text);

    // ---- reconnecting ----
    // The pause before attempt `attempt` (0 first): first × 2^attempt, at most max; after
    // `attempts` failed attempts the session ends. Defaults: 500 ms, 8 s, 6 attempts.
    void setReconnectPolicy(int firstMs, int maxMs, int attempts);
    int reconnectDelayMs(int attempt) const;
    int reconnectAttempts() const { return m_attempts; }

Q_SIGNALS:
    void clockTicked();
    // The input ended mid-session; reconnecting has begun.
    void audioLost();
    // Capture records again after a loss.
    void audioResumed();
    // Capture did not come back: the page ends its session the way a stop click does.
    void endRequested();
    // A message for the user (also handed to the notice handler).
    void notice(const QString &text);

private:
    bool startAudio();
    void onAudioLost(const QString &reason);
    void retryAudio();
    void saveAtQuit();

    QString m_clockTimerName;
    std::unique_ptr<SessionAudioSource> m_audio;
    QUuid m_id = QUuid::createUuid();
    QString m_fileName;
    bool m_recording = false;
    SessionAudioSource::ChunkSink m_sink;
    AudioDelivery m_delivery = AudioDelivery::wholeChunks;
    AudioState m_audioState = AudioState::off;
    QTimer m_retryTimer;
    int m_attempt = 0;
    int m_firstDelayMs = 500;
    int m_maxDelayMs = 8000;
    int m_attempts = 6;
    QTimer m_saveTimer;
    std::function<void(const QString &text)> m_noticeHandler;
    std::function<std::optional<VQHistoryListModel>()> m_snapshot;
};
