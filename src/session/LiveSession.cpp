/*
 * Keeps one speech session going: it feeds captured sound to the engine's sink, drives the clock,
 * merges saves and recovers from lost input. startCapture stores the sink and delivery, and each
 * later retry starts the source again with the same pair. The audio state decides which callbacks
 * count: a loss is acted on only while flowing, a retry only while reconnecting. Saves go through
 * the snapshot function, either at once or when the save timer fires, and a pending one is made at
 * quit or destruction.
 */
#include "session/LiveSession.h"

#include <QCoreApplication>
#include <QDateTime>

#include "platform/log/LogPrint.h"
#include "core/MCGCDTimer.h"
#include "core/WindowHooks.h"
#include "core/UserBaseModel.h"
#include "core/TranslateOptions.h"
#include "history/RecordingTool.h"
#include "history/SavedSessionList.h"
#include "platform/defaults/UserDefaults.h"
#include "session/MicrophoneAudioSource.h"
#include "session/SubtitleTool.h"
#include "speech/VQAudioDeviceManager.h"

LiveSession::LiveSession(QString clockTimerName, std::unique_ptr<SessionAudioSource> audio, QObject *parent)
    : QObject(parent)
    , m_clockTimerName(std::move(clockTimerName))
    , m_audio(audio ? std::move(audio) : std::make_unique<MicrophoneAudioSource>()) {
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveCoalesceMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &LiveSession::saveNow);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &LiveSession::retryAudio);
    // A page that is still open when the application ends is not stopped (the floating
    // window's page): what it has not yet saved is saved here.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &LiveSession::saveAtQuit);
}

void LiveSession::saveAtQuit() {
    if (!m_saveTimer.isActive())
        return;
    // saveNow also stops the timer, so the destructor does not write the same record again.
    saveNow();
    // The event loop has ended: the coalesced write of the settings file is made now.
    UserDefaults::standard().flush();
}

LiveSession::~LiveSession() {
    // This can call the snapshot function during destruction, so whatever that function uses must
    // still exist when the session is destroyed.
    if (m_saveTimer.isActive())
        saveNow();
    if (m_audioState == AudioState::reconnecting)
        m_audio->stop();
}

QUuid LiveSession::renew() {
    m_id = QUuid::createUuid();
    return m_id;
}

// ------------------------------------------------------------------------------------------
// Audio route

bool LiveSession::openAudioRoute(bool required) {
    const bool ready = VQAudioDeviceManager::shared().toSettingAudio(true);
    if (ready || !required)
        TranslateOptions::shared().setIsTranslate(true);
    return ready;
}

void LiveSession::closeAudioRoute() {
    VQAudioDeviceManager::shared().toSettingAudio(false);
    TranslateOptions::shared().setIsTranslate(false);
}

// ------------------------------------------------------------------------------------------
// Capture

void LiveSession::startCapture(SessionAudioSource::ChunkSink sink, const CaptureOptions &options) {
    m_fileName =
        options.fileName.isEmpty()
            ? RecordingTool::recordingNameWholeSeconds(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0)
            : options.fileName;
    if (!m_clockTimerName.isEmpty() &&
        (options.restartClock || !MCGCDTimer::shared().timerContainer().contains(m_clockTimerName))) {
        // The timer belongs to the shared MCGCDTimer and can outlast this session, hence the weak
        // pointer in its handler.
        QPointer<LiveSession> self(this);
        MCGCDTimer::shared().scheduleTimer(m_clockTimerName, 1.0, true, [self] {
            if (self)
                Q_EMIT self->clockTicked();
        });
    }
    m_recording = options.record;
    if (m_recording)
        RecordingTool::shared().startRecording(m_fileName);
    // The sink and delivery are kept as members because a retry after a loss has no caller to
    // supply them again.
    m_sink = std::move(sink);
    m_delivery = options.delivery;
    m_retryTimer.stop();
    m_attempt = 0;
    startAudio();
    // A recorder that would not start at all is left as it was: the session runs without
    // sound, as before a loss was ever reported.
    m_audioState = AudioState::flowing;
}

bool LiveSession::startAudio() {
    QPointer<LiveSession> self(this);
    return m_audio->start(
        m_sink,
        [self](const QString &reason) {
            if (self)
                self->onAudioLost(reason);
        },
        m_delivery);
}

void LiveSession::stopCapture() {
    // Stopping the retry timer and setting the state to off ends recovery from both sides: no
    // scheduled attempt fires, and a loss reported late is ignored by onAudioLost.
    m_retryTimer.stop();
    m_audio->stop();
    m_audioState = AudioState::off;
    if (!m_clockTimerName.isEmpty())
        MCGCDTimer::shared().cancelTimer(m_clockTimerName);
}

void LiveSession::stopRecording() {
    // Clearing the flag keeps a later recovery from resuming a recording that has already been
    // stopped, as capture may still be running at this point.
    m_recording = false;
    RecordingTool::shared().stopRecording();
}

void LiveSession::discardRecording() {
    if (!m_fileName.isEmpty())
        RecordingTool::shared().deleteRecording(m_fileName);
}

// ------------------------------------------------------------------------------------------
// Reconnecting

void LiveSession::setReconnectPolicy(int firstMs, int maxMs, int attempts) {
    // The bounds are forced into order, and negatives become 0: (1000, 200, -1) is stored as 1000
    // ms, 1000 ms and 0 attempts, so the first loss ends the session.
    m_firstDelayMs = std::max(0, firstMs);
    m_maxDelayMs = std::max(m_firstDelayMs, maxMs);
    m_attempts = std::max(0, attempts);
}

int LiveSession::reconnectDelayMs(int attempt) const {
    // With the defaults, attempts 0 to 5 wait 500, 1000, 2000, 4000, 8000 and 8000 ms. The loop
    // stops once the maximum is reached, and the 64-bit value leaves room for a last doubling that
    // overshoots it before min cuts it back.
    qint64 delay = m_firstDelayMs;
    for (int i = 0; i < attempt && delay < m_maxDelayMs; ++i)
        delay *= 2;
    return int(std::min<qint64>(delay, m_maxDelayMs));
}

void LiveSession::onAudioLost(const QString &reason) {
    // Repeated reports of the same loss must not reset the attempt count or restart the pause, so
    // only the first one, seen while flowing, passes.
    if (m_audioState != AudioState::flowing)
        return;
    logPrint(QStringLiteral("会话音频中断：") + reason);
    m_audioState = AudioState::reconnecting;
    m_attempt = 0;
    Q_EMIT audioLost();
    // With no attempts allowed, retryAudio skips its retry block and goes straight to ending the
    // session, so the user is never told of a reconnection.
    if (m_attempts == 0) {
        retryAudio();
        return;
    }
    tell(kAudioLostText);
    m_retryTimer.start(reconnectDelayMs(0));
}

void LiveSession::retryAudio() {
    if (m_audioState != AudioState::reconnecting)
        return;
    // m_attempt counts the tries already made, so it also serves as the zero-based index of the
    // next pause. With the defaults, six failed tries follow pauses adding up to 23.5 seconds
    // before the session is given up.
    if (m_attempt < m_attempts) {
        ++m_attempt;
        const bool started = startAudio();
        if (started) {
            logPrint(QStringLiteral("会话音频已恢复，第 %1 次重试").arg(m_attempt));
            m_audioState = AudioState::flowing;
            // The recording is resumed rather than started, because it belongs to the same session
            // and file name. A session that does not record leaves the shared recording alone.
            if (m_recording)
                RecordingTool::shared().resumeRecording();
            tell(kAudioBackText);
            Q_EMIT audioResumed();
            return;
        }
        if (m_attempt < m_attempts) {
            m_retryTimer.start(reconnectDelayMs(m_attempt));
            return;
        }
    }
    logPrint(QStringLiteral("会话音频无法恢复，结束会话"));
    m_audio->stop();
    // The state is off before endRequested goes out, so a page reacting to it sees isCapturing()
    // as false. The session must still exist when the signal returns, because tell follows.
    m_audioState = AudioState::off;
    Q_EMIT endRequested();
    tell(kAudioGaveUpText);
}

void LiveSession::tell(const QString &text) {
    // The signal goes out in every case. The handler and the main window's toast are alternatives,
    // so a message is not shown twice.
    Q_EMIT notice(text);
    if (m_noticeHandler)
        m_noticeHandler(text);
    else if (WindowHooks::shared().toast)
        WindowHooks::shared().toast(text);
}

// ------------------------------------------------------------------------------------------
// Saved session

void LiveSession::saveNow() {
    // The timer is stopped even when there is nothing to write. A snapshot that returns no record
    // leaves the saved list untouched.
    m_saveTimer.stop();
    if (!m_snapshot)
        return;
    if (const std::optional<VQHistoryListModel> record = m_snapshot())
        upsertSaved(*record);
}

void LiveSession::saveSoon() {
    // A running timer is left alone, so steady results cannot keep pushing the write back: calls
    // at 0, 300 and 900 ms share one write at about 1000 ms.
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
}

void LiveSession::upsertSaved(const VQHistoryListModel &record) {
    SavedSessionList::upsert(record);
}

void LiveSession::appendSaved(const VQHistoryListModel &record) {
    SavedSessionList::append(record);
}

// ------------------------------------------------------------------------------------------
// Share

bool LiveSession::shareFrame(const QString &sourceText, const QString &translation, bool isSentence) {
    const std::optional<UserBaseModel> profile = UserBaseModel::stored();
    if (!profile)
        return false;
    return SubtitleTool::shared().write(
        SubtitleTool::liveShareFrame(profile->userId, isSentence, sourceText, translation));
}
