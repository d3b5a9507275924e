/*
 * Runs a translated meeting between two parties and lays out its page. A start connects the share
 * channel, prepares the audio route, creates an engine session and, when that calls back, starts
 * one capture per party; results pass through the view model into two subtitle lists. Meeting
 * callbacks check m_isPlaying, so late ones are dropped. The route and capture flags record how
 * far a start got, and stopMeeting() undoes that much. Settings are read back from storage where
 * needed, so edits must be stored before they are applied.
 */
#include "meeting/MeetingVC.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QWebSocket>

#include "core/AppTheme.h"
#include "core/Defaults.h"
#include "uikit/VQGlobalOptionManager.h"
#include "history/RecordingTool.h"
#include "speech/DanmakuShareTool.h"
#include "meeting/MeetingAudioSource.h"
#include "meeting/MeetingClock.h"
#include "meeting/MeetingColors.h"
#include "meeting/MeetingOptionView.h"
#include "meeting/MeetingSettingVC.h"
#include "meeting/MeetingSideWindow.h"
#include "meeting/MeetingSubtitleListView.h"
#include "meeting/MeetingSubtitleShareVC.h"
#include "meeting/MeetingViewModel.h"
#include "platform/notify/NotificationCenter.h"
#include "session/LiveSession.h"
#include "speech/MeetingAudioCaptureManager.h"
#include "speech/VQAudioDeviceManager.h"
#include "speech/WRSDKManager.h"
#include "speech/WRSDKMeetingSession.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/CurrentChannelView.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"
#include "uikit/MouseTracker.h"
#include "uikit/Toast.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {
const QString kTokenAreaNotification = QStringLiteral("WRtokenAreaString");
constexpr int kListGap = 10;

// A label over the lists that lets every click and scroll through to them.
QLabel *passthroughLabel(QWidget *parent, Qt::Alignment alignment) {
    QLabel *label = ViewStyle::makeLabel(parent, QString(), 14, rgbColor(170, 170, 170), alignment, false);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void setWindowColor(QWidget *window, const QColor &color) {
    QPalette p = window->palette();
    p.setColor(QPalette::Window, color);
    window->setPalette(p);
    window->setAutoFillBackground(true);
}

// A side's chunks, on its capture thread, into the running engine session.
SessionAudioSource::ChunkSink sideSink(MeetingSide side) {
    // The session is looked up for each chunk rather than captured, so a replaced session takes
    // over at once and chunks are dropped while there is none. The local shared_ptr keeps the
    // session alive for the length of the push.
    return [side](const QByteArray &chunk) {
        if (const std::shared_ptr<WRSDKMeetingSession> session = WRSDKManager::shared().meetingSession.load())
            session->pushAudio(side, chunk);
    };
}

void stopEngineSession() {
    // Taken out first: a capture thread that still pushes holds its own reference, and no
    // later chunk finds the session.
    if (const std::shared_ptr<WRSDKMeetingSession> session = WRSDKManager::shared().meetingSession.exchange(nullptr))
        session->stop();
}
} // namespace

// The order matters: the view model's callbacks are set before languages are requested, so the
// answers reach the popups, and the views exist before applySettings() colours and fills them.
MeetingVC::MeetingVC(QWidget *parent)
    : QWidget(parent)
    , m_viewModel(new MeetingViewModel(this)) {
    makeSessions();
    resize(kSize);
    ViewLayer::of(this);
    bindViewModel();
    setupViews();
    applySettings(MeetingViewModel::loadMeetingSettings());
    m_viewModel->requestLanguages(1);
    m_viewModel->requestLanguages(2);
    NotificationCenter::defaultCenter().addObserver(this, kTokenAreaNotification, [this](const Notification &n) {
        updateTokenArea(n.userInfo);
    });
}

// The share socket is closed here as well because stopMeeting() returns early when no meeting is
// under way. The share tool outlives this object, so its error callback is cleared, and the two
// side windows have no parent, so they are deleted by hand.
MeetingVC::~MeetingVC() {
    stopMeeting(false);
    DanmakuShareTool &share = DanmakuShareTool::shared();
    if (QWebSocket *socket = share.socket()) {
        QObject::disconnect(socket, nullptr, &share, nullptr);
        socket->close(QWebSocketProtocol::CloseCodeNormal);
    }
    share.disconnect();
    share.onError = nullptr;
    NotificationCenter::defaultCenter().removeObserver(this);
    delete m_settingWindow.data();
    delete m_subtitleShareWindow.data();
}

// ================================================================ session

void MeetingVC::makeSessions() {
    auto mine = std::make_unique<MeetingAudioSource>(MeetingSide::mine);
    auto other = std::make_unique<MeetingAudioSource>(MeetingSide::other);
    // Ownership moves into the sessions below. The raw pointers stay behind only for setting
    // devices and asking whether they record, and must not be deleted.
    m_mineAudio = mine.get();
    m_otherAudio = other.get();
    m_mineSession = new LiveSession(MeetingClock::kTimerName, std::move(mine), this);
    m_otherSession = new LiveSession(QString(), std::move(other), this);
    // Only this side's ticks are connected, so the elapsed time does not run at double speed with
    // two captures.
    connect(m_mineSession, &LiveSession::clockTicked, this, &MeetingVC::tickClock);
    for (LiveSession *side : {m_mineSession, m_otherSession}) {
        // What befalls the meeting's sound is told over the meeting window, where it runs.
        side->setNoticeHandler(toastsOver(this));
        // A side whose sound did not come back ends the meeting as the stop button does.
        connect(side, &LiveSession::endRequested, this, [this] {
            // Both sides may ask for the end; the second request finds the meeting already stopped
            // and does nothing.
            if (m_isPlaying)
                stopMeeting(true);
        });
    }
}

// Begins a meeting from the stored languages and does nothing but show a message when they are
// incomplete. The file name is set early because stopMeeting() also takes a non-empty name as a
// sign that there is something to clean up.
void MeetingVC::startMeeting() {
    const std::optional<MeetingViewModel::MeetingLanguages> languages = MeetingViewModel::storedLanguages();
    if (!languages) {
        showToast(QStringLiteral("请选择会议翻译语言"), this);
        return;
    }
    // The clock gives milliseconds and the name is built from seconds with a fraction:
    // 1700000000123 becomes 1700000000.123.
    m_fileName = RecordingTool::recordingNameWithFraction(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    m_useTimeCount = 0;
    // Both flags start out false so that a start which fails halfway undoes only what this meeting
    // has set up.
    m_hasPreparedAudioRoute = false;
    m_hasStartedCapture = false;
    m_optionView->timeLab()->setText(MeetingClock::text(0));

    DanmakuShareTool &share = DanmakuShareTool::shared();
    share.onError = [self = QPointer<MeetingVC>(this)](const QString &message) { showToast(message, self); };
    share.connectShareChannel(languages->mineTarget, languages->otherTarget);

    m_viewModel->beginMeeting(m_fileName);
    // m_isPlaying has to be true before capture is started, since the engine and capture handlers
    // ignore whatever arrives while it is false.
    updatePlayingState(true);
    VQGlobalOptionManager::shared().setIsTranslate(true);
    startMeetingCapture();
}

// Prepares the audio route and starts the engine session; the captures themselves wait for its
// first callback. Each failure here leaves through stopMeeting(true), which also puts the start
// button and the language popups back.
void MeetingVC::startMeetingCapture() {
    const std::optional<MeetingViewModel::MeetingLanguages> languages = MeetingViewModel::storedLanguages();
    if (!languages) {
        stopMeeting(true);
        return;
    }
    const std::optional<std::pair<QString, QString>> route = VQAudioDeviceManager::shared().prepareMeetingAudioRoute();
    if (!route) {
        showToast(QStringLiteral("无法准备会议音频，请检查麦克风和系统输出设备"), this);
        stopMeeting(true);
        return;
    }
    // Set as soon as the route is changed, so that every later way out through stopMeeting()
    // restores it.
    m_hasPreparedAudioRoute = true;

    // Both sides carry the identifier of this meeting; what an earlier one still reports is
    // dropped.
    m_otherSession->adopt(m_mineSession->renew());
    stopEngineSession();
    QPointer<MeetingVC> self(this);
    const QString microphoneUID = route->first;
    const QString loopbackUID = route->second;
    // The engine session hands its results on on the main thread: they are checked against
    // this meeting without another hop.
    const auto result = [this, self](bool isFinal) {
        return m_mineSession->guard<MeetingSide, QString, QString>(
            [self, isFinal](MeetingSide side, const QString &source, const QString &translation) {
                if (self && isFinal)
                    self->onFinalResult(side, source, translation);
                else if (self)
                    self->onPartialResult(side, source, translation);
            });
    };
    const std::shared_ptr<WRSDKMeetingSession> session = WRSDKMeetingSession::create(
        languages->mineSource, languages->mineTarget, languages->otherSource, languages->otherTarget,
        m_mineSession->bind<>([self, microphoneUID, loopbackUID] {
            if (self)
                self->onCaptureStarted(microphoneUID, loopbackUID);
        }),
        result(false), result(true), m_mineSession->bind<QString>([self](const QString &message) {
            if (self)
                self->onSessionError(message);
        }));
    // Stored before it is started, because the capture sinks find the session only through this
    // shared pointer.
    WRSDKManager::shared().meetingSession.store(session);
    session->start();
}

// Starts both captures once the engine session calls back. The device identifiers are handed over
// from startMeetingCapture() and must be set before startCapture().
void MeetingVC::onCaptureStarted(const QString &microphoneUID, const QString &loopbackUID) {
    if (!m_isPlaying)
        return;
    // Set before the captures are tried, so that stopMeeting() finishes the recording even if only
    // one side came up.
    m_hasStartedCapture = true;
    MeetingAudioCaptureManager::shared().stopAll();
    m_mineAudio->setDeviceUID(microphoneUID);
    m_otherAudio->setDeviceUID(loopbackUID);
    // The user's side records the meeting and drives the clock (a clock already running goes
    // on); the other side only listens. The sound goes straight into the running engine
    // session, each piece as it is captured (the service takes any payload size).
    LiveSession::CaptureOptions options;
    options.restartClock = false;
    options.fileName = m_fileName;
    options.delivery = AudioDelivery::asCaptured;
    m_mineSession->startCapture(sideSink(MeetingSide::mine), options);
    // The same options serve both sides and differ only in this field, which keeps the second
    // capture from recording under the same file name.
    options.record = false;
    m_otherSession->startCapture(sideSink(MeetingSide::other), options);
    // One working side is not enough: a meeting with either recorder missing is ended.
    if (!m_mineAudio->isRecording() || !m_otherAudio->isRecording()) {
        QPointer<MeetingVC> self(this);
        // Wrapped by bind() as the engine callbacks are; onCaptureError() does nothing if the
        // meeting has ended by the time it runs.
        m_mineSession->bind<>([self] {
            if (self)
                self->onCaptureError();
        })();
    }
}

// Shows a line that may still change. It is neither saved nor shared; that waits for
// onFinalResult(). A result is dropped only when both texts are empty, so a source without a
// translation is shown.
void MeetingVC::onPartialResult(MeetingSide side, const QString &source, const QString &result) {
    if (!m_isPlaying || (source.isEmpty() && result.isEmpty()))
        return;
    m_viewModel->upsertItem(m_viewModel->makeSubtitleItem(side, source, result), false);
    if (m_viewModel->onItemsChanged)
        m_viewModel->onItemsChanged();
}

// Completes a line in three steps: it goes into the list, then into the history, then to the
// viewers of the shared subtitles.
void MeetingVC::onFinalResult(MeetingSide side, const QString &source, const QString &result) {
    if (!m_isPlaying || (source.isEmpty() && result.isEmpty()))
        return;
    const MeetingSubtitleItem item = m_viewModel->makeSubtitleItem(side, source, result);
    m_viewModel->upsertItem(item, true);
    m_viewModel->saveFinalLine(item);
    if (m_viewModel->onItemsChanged)
        m_viewModel->onItemsChanged();

    // Read again for each line, so a speaker renamed during the meeting goes out under the new
    // name from the next line on.
    const MeetingSettingsModel settings = MeetingViewModel::loadMeetingSettings();
    const bool other = side == MeetingSide::other;
    const QString name = other ? settings.other.speakerName : settings.mine.speakerName;
    // The bare source is sent with the name beside it, because the item's text already carries the
    // speaker prefix. Party 1 is mine and 2 is the other.
    DanmakuShareTool::shared().sendSharedSubtitle(source, result, other ? 2 : 1, name);
}

void MeetingVC::onSessionError(const QString &message) {
    if (!m_isPlaying)
        return;
    // The meeting ends as the stop button ends it (lines, history and recording kept), then the
    // window says why.
    stopMeeting(true);
    m_mineSession->tell(message.isEmpty() ? QStringLiteral("会议翻译识别异常") : message);
}

void MeetingVC::onCaptureError() {
    if (!m_isPlaying)
        return;
    showToast(QStringLiteral("会议音频采集失败"), this);
    stopMeeting(true);
}

void MeetingVC::tickClock() {
    if (!m_isPlaying)
        return;
    // Counts ticks and reads no clock; startMeeting() sets it back to 0.
    ++m_useTimeCount;
    m_optionView->timeLab()->setText(MeetingClock::text(m_useTimeCount));
}

// Ends a meeting at whatever stage it has reached, from the button, an error, a failed start or
// the destructor. Callbacks are cut off first, then the captures, the engine session, the audio
// route and the share channel are taken down, and the recording is settled last. The destructor
// passes false, so the controls are left alone while the page goes away.
void MeetingVC::stopMeeting(bool updateControls) {
    // Returns only when no trace of a meeting is left, so a second call is harmless, while a start
    // that failed before capture still gets its cleanup.
    if (!m_isPlaying && !m_hasPreparedAudioRoute && !m_hasStartedCapture && m_fileName.isEmpty())
        return;
    // A recording is removed only when neither side produced a line.
    const bool deleteRecording =
        m_viewModel->mineItems.isEmpty() && m_viewModel->otherItems.isEmpty() && !m_fileName.isEmpty();
    // Kept in a local because the flag is cleared before the recording is finished further down.
    const bool captureWasRunning = m_hasStartedCapture;
    m_isPlaying = false;
    // Nothing the engine or the recorders report from now on belongs to a meeting. Stopping
    // capture cancels the clock, the recorders and any waiting for the sound server.
    m_otherSession->adopt(m_mineSession->renew());
    m_mineSession->stopCapture();
    m_otherSession->stopCapture();
    m_hasStartedCapture = false;
    stopEngineSession();
    if (m_hasPreparedAudioRoute) {
        // The route goes back only after both captures have stopped, so neither loses its device
        // while running.
        VQAudioDeviceManager::shared().restoreMeetingAudioRoute();
        m_hasPreparedAudioRoute = false;
    }
    VQGlobalOptionManager::shared().setIsTranslate(false);

    DanmakuShareTool &share = DanmakuShareTool::shared();
    if (QWebSocket *socket = share.socket()) {
        // Cut off before the close, so that the share tool's slots do not react to a disconnect
        // started here.
        QObject::disconnect(socket, nullptr, &share, nullptr);
        socket->close(QWebSocketProtocol::CloseCodeNormal);
    }
    share.disconnect();
    closeShareWindow();

    if (captureWasRunning)
        m_mineSession->stopRecording();
    // Comes after stopRecording(), so a file that is to be removed is no longer being written.
    if (deleteRecording)
        m_mineSession->discardRecording();
    m_mineSession->clearFileName();
    m_otherSession->clearFileName();
    // The last of the four conditions checked at the top; from here on another call returns at
    // once.
    m_fileName.clear();
    if (updateControls)
        updatePlayingState(false);
}

void MeetingVC::updatePlayingState(bool playing) {
    m_isPlaying = playing;
    updateOverlayVisibility();
    m_dividerView->setVisible(MeetingViewModel::loadMeetingSettings().layout == MeetingSubtitleLayout::vertical);
    CustomButton *start = m_optionView->startBtn();
    ViewLayer::of(start)->setBackgroundColor(playing ? QColor(236, 122, 39) : QColor(Qt::white));
    ViewStyle::setTextColor(start->titleLab(), playing ? Qt::white : Qt::black);
    start->titleLab()->setText(playing ? QStringLiteral("结束") : QStringLiteral("开始"));
    // The languages are handed to the engine session when it is created, so a choice made during
    // the meeting would not reach it. The popups and the swap images are therefore off until the
    // end.
    for (QComboBox *popup : {m_optionView->sourceBtn(), m_optionView->targetBtn(), m_optionView->otherSourceBtn(),
                             m_optionView->otherTargetBtn()})
        popup->setEnabled(!playing);
    m_optionView->changeImg()->setVisible(!playing);
    m_optionView->otherChangeImg()->setVisible(!playing);
}

// Opens the share window if the link is known. Without a link it only asks for the channel again
// and opens nothing; a later click shows the window if the link has arrived by then.
void MeetingVC::shareSubtitles() {
    if (!m_isPlaying) {
        showToast(QStringLiteral("请先开始翻译功能"), this);
        return;
    }
    DanmakuShareTool &share = DanmakuShareTool::shared();
    if (share.shareURL) {
        openShareWindow(*share.shareURL);
        return;
    }
    const auto target = MeetingViewModel::storedLanguage(MeetingViewModel::kMineTargetKey);
    const auto otherTarget = MeetingViewModel::storedLanguage(MeetingViewModel::kOtherTargetKey);
    if (target && otherTarget)
        share.connectShareChannel(*target, *otherTarget);
    else
        showToast(QStringLiteral("请选择会议翻译语言"), this);
}

void MeetingVC::updateTokenArea(const QVariantMap &userInfo) {
    const QVariant message = userInfo.value(QStringLiteral("message"));
    if (message.typeId() == QMetaType::QString) {
        m_tokenAreaLab->setText(message.toString());
        // The label is right-aligned and sized to its text, so new text needs a new position.
        layoutChrome();
    }
}

// ================================================================ views

void MeetingVC::bindViewModel() {
    QPointer<MeetingVC> self(this);
    m_viewModel->onLanguagesChanged = [self] {
        if (self)
            self->reloadLanguagePopups();
    };
    m_viewModel->onSettingsChanged = [self](const MeetingSettingsModel &settings) {
        if (self)
            self->applySettings(settings);
    };
    // Fired by onPartialResult() and onFinalResult() after they have changed the items.
    m_viewModel->onItemsChanged = [self] {
        if (self)
            self->reloadSubtitleLists();
    };
}

// Creates the widgets once. layoutChrome() and updateOverlayVisibility() come last because they
// touch nearly all of them, and both lists and the divider are children of the container, so
// updateLayout() places them in its coordinates.
void MeetingVC::setupViews() {
    const MeetingSettingsModel settings = MeetingViewModel::loadMeetingSettings();
    m_openImg = new ImageView(QStringLiteral("translate_left"), this);
    m_openImg->setCursor(Qt::PointingHandCursor);
    ClickRecognizer::attach(m_openImg, this, [this] { toggleOptionView(); });
    m_optionView = new MeetingOptionView(this);
    wireOptionView();

    m_contentContainer = new QWidget(this);
    ViewLayer::of(m_contentContainer);
    m_mineListView = new MeetingSubtitleListView(settings.mine, m_contentContainer);
    m_otherListView = new MeetingSubtitleListView(settings.other, m_contentContainer);
    m_dividerView = new QWidget(m_contentContainer);
    // An opacity of 35 percent: 0.35 * 255 is 89.25, cut to 89.
    ViewLayer::of(m_dividerView)->setBackgroundColor(QColor(255, 255, 255, int(0.35 * 255)));

    const QString version = QCoreApplication::applicationVersion();
    m_versionLab = passthroughLabel(this, Qt::AlignRight | Qt::AlignVCenter);
    m_versionLab->setText(version.isEmpty() ? QString() : QStringLiteral("Velqo：") + version);
    m_tokenAreaLab = passthroughLabel(this, Qt::AlignRight | Qt::AlignVCenter);
    m_currentChannelView = new CurrentChannelView(this);
    m_currentChannelView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tipLab = ViewStyle::makeLabel(this, QString(), 14, ViewStyle::themeGreen(), Qt::AlignCenter, false);
    m_tipLab->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tipLab->hide();

    QPointer<MeetingVC> self(this);
    onHover(m_openImg, {}, [self](bool inside) {
        if (!self)
            return;
        if (!inside) {
            self->m_tipLab->hide();
            return;
        }
        self->showHoverTip(self->m_openImg, self->m_optionCollapsed ? QStringLiteral("展开") : QStringLiteral("收起"), 0);
    });
    // The tip text is a function and not a string because the pin image's tip depends on the state
    // at the moment the pointer enters.
    const auto hoverTip = [self](QWidget *image, std::function<QString()> text) {
        onHover(image, {}, [self, image, text](bool inside) {
            if (!self)
                return;
            if (!inside)
                self->m_tipLab->hide();
            else
                self->showHoverTip(image, text(), 2);
        });
    };
    hoverTip(m_optionView->shareImg(), [] { return QStringLiteral("字幕共享"); });
    hoverTip(m_optionView->settingImg(), [] { return QStringLiteral("会议设置"); });
    hoverTip(m_optionView->topImg(), [self] {
        return self && self->m_optionView->isTop() ? QStringLiteral("取消置顶") : QStringLiteral("置顶");
    });
    layoutChrome();
    updateOverlayVisibility();
}

void MeetingVC::wireOptionView() {
    QPointer<MeetingVC> self(this);
    m_optionView->didSelectItem = [self](int code) {
        if (self)
            self->handleOptionAction(code);
    };
    m_optionView->didChangeTop = [self](bool top) {
        if (self)
            self->m_tipLab->setText(top ? QStringLiteral("取消置顶") : QStringLiteral("置顶"));
    };
    for (QComboBox *popup : {m_optionView->sourceBtn(), m_optionView->targetBtn(), m_optionView->otherSourceBtn(),
                             m_optionView->otherTargetBtn()}) {
        // activated is emitted for the user's choice only, so an index set by
        // reloadLanguagePopups() is not taken for a new selection.
        connect(popup, &QComboBox::activated, this, [this, popup](int index) { selectLanguage(popup, index); });
    }
}

void MeetingVC::showHoverTip(QWidget *image, const QString &text, int gap) {
    m_tipLab->setText(text);
    m_tipLab->resize(m_tipLab->sizeHint());
    const QRect r(image->mapTo(this, QPoint(0, 0)), image->size());
    // Centred above the image, gap pixels clear of it; the position is mapped to the page because
    // the image may sit inside the option bar.
    m_tipLab->move(r.center().x() - m_tipLab->width() / 2, r.top() - gap - m_tipLab->height());
    m_tipLab->show();
    m_tipLab->raise();
}

// Places the fixed parts around the edges and gives the rest to the lists. The labels at the lower
// right are stacked upwards, each positioned from the one below it, so their order here must stay.
void MeetingVC::layoutChrome() {
    const int w = width();
    const int h = height();
    m_optionView->setGeometry(40, 14, 820, 76);
    m_openImg->setGeometry(15, m_optionView->geometry().center().y() - 12, 25, 25);
    m_currentChannelView->setGeometry(w - 15 - 200, h - 10 - 30, 200, 30);
    const QSize versionSize = m_versionLab->sizeHint();
    m_versionLab->setGeometry(w - 15 - versionSize.width(), m_currentChannelView->y() - 5 - versionSize.height(),
                              versionSize.width(), versionSize.height());
    const QSize areaSize = m_tokenAreaLab->sizeHint();
    m_tokenAreaLab->setGeometry(w - 15 - areaSize.width(), m_versionLab->y() - 10 - areaSize.height(),
                                areaSize.width(), areaSize.height());
    // The open bar ends at 14 + 76 = 90, so the lists start at 110; when it is collapsed they
    // start at 10.
    const int top = m_optionCollapsed ? 10 : m_optionView->geometry().bottom() + 1 + 20;
    // From the first toggle on the gap stays at 4, even when the bar is opened again. In a page
    // 600 high the channel view sits at 560, so the lists end at 548 before that and at 556 after.
    const int bottom = m_currentChannelView->y() - (m_containerToggled ? 4 : 12);
    m_contentContainer->setGeometry(40, top, w - 20 - 40, std::max(0, bottom - top));
    updateLayout(MeetingViewModel::loadMeetingSettings().layout);
}

void MeetingVC::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutChrome();
}

bool MeetingVC::event(QEvent *event) {
    // The window that shows the page takes the background of the settings.
    if ((event->type() == QEvent::ParentChange || event->type() == QEvent::Show) && window() != this)
        setWindowColor(window(), MeetingColors::windowColor(MeetingViewModel::loadMeetingSettings().backgroundColor));
    return QWidget::event(event);
}

// Shows the given settings without storing them. The lists are updated without forced scrolling,
// so a reader who has gone back to older lines keeps the place.
void MeetingVC::applySettings(const MeetingSettingsModel &settings) {
    const QColor viewColor = MeetingColors::viewColor(settings.backgroundColor);
    ViewLayer::of(this)->setBackgroundColor(viewColor);
    ViewLayer::of(m_contentContainer)->setBackgroundColor(viewColor);
    if (window() != this)
        setWindowColor(window(), MeetingColors::windowColor(settings.backgroundColor));
    m_mineListView->update(m_viewModel->mineItems, settings.mine, false);
    m_otherListView->update(m_viewModel->otherItems, settings.other, false);
    updateLayout(settings.layout);
}

void MeetingVC::updateLayout(MeetingSubtitleLayout layout) {
    updateOverlayVisibility();
    m_dividerView->setVisible(MeetingViewModel::loadMeetingSettings().layout == MeetingSubtitleLayout::vertical);
    const QRect c = m_contentContainer->rect();
    // Vertical puts the lists one above the other. At a height of 401 the middle is 200: the first
    // list is 190 high, the divider sits at 200, and the second list starts at 210 with 191 left.
    if (layout == MeetingSubtitleLayout::vertical) {
        const int middle = c.height() / 2;
        m_mineListView->setGeometry(0, 0, c.width(), std::max(0, middle - kListGap));
        m_dividerView->setGeometry(0, middle, c.width(), 1);
        m_otherListView->setGeometry(0, middle + kListGap, c.width(), std::max(0, c.height() - middle - kListGap));
    } else {
        // Side by side at a width of 840: the middle is 420, the first list is 410 wide and the
        // second starts at 430, also 410 wide.
        const int middle = c.width() / 2;
        m_mineListView->setGeometry(0, 0, std::max(0, middle - kListGap), c.height());
        m_otherListView->setGeometry(middle + kListGap, 0, std::max(0, c.width() - middle - kListGap), c.height());
    }
}

void MeetingVC::reloadSubtitleLists() {
    const MeetingSettingsModel settings = MeetingViewModel::loadMeetingSettings();
    m_mineListView->update(m_viewModel->mineItems, settings.mine, false);
    m_otherListView->update(m_viewModel->otherItems, settings.other, false);
    updateOverlayVisibility();
    m_dividerView->setVisible(settings.layout == MeetingSubtitleLayout::vertical);
}

void MeetingVC::updateOverlayVisibility() {
    // isHidden() reports the bar's own state. isVisible() would be false until the page itself is
    // on screen and would hide the labels during construction.
    const bool hidden = m_optionView->isHidden();
    m_currentChannelView->setHidden(hidden);
    m_tokenAreaLab->setHidden(hidden);
    m_versionLab->setHidden(hidden);
}

void MeetingVC::toggleOptionView() {
    m_optionView->setHidden(!m_optionView->isHidden());
    m_optionCollapsed = m_optionView->isHidden();
    m_tipLab->setText(m_optionCollapsed ? QStringLiteral("展开") : QStringLiteral("收起"));
    m_openImg->setImageName(m_optionCollapsed ? QStringLiteral("translate_right") : QStringLiteral("translate_left"));
    updateOverlayVisibility();
    // Both flags have to be set before layoutChrome(), which takes the top and bottom of the list
    // area from them.
    m_containerToggled = true;
    layoutChrome();
}

// ================================================================ controls

void MeetingVC::handleOptionAction(int code) {
    switch (code) {
    case MeetingOptionView::kSwapMine:
        if (!m_isPlaying) {
            // The swap changes the stored languages only, so the popups are filled again to show
            // it.
            m_viewModel->swapMineLanguages();
            reloadLanguagePopups();
        }
        break;
    case MeetingOptionView::kSwapOther:
        if (!m_isPlaying) {
            m_viewModel->swapOtherLanguages();
            reloadLanguagePopups();
        }
        break;
    case MeetingOptionView::kStart:
        if (m_isPlaying)
            stopMeeting(true);
        else
            startMeeting();
        break;
    case MeetingOptionView::kSettings:
        openSettingsWindow();
        break;
    case MeetingOptionView::kPin:
        // The pin belongs to the window around the page, so there is nothing to do while the page
        // has none.
        if (QWidget *w = window(); w != this) {
            const bool pinned = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            // Changing a window flag makes Qt hide the window, so one that was visible has to be
            // shown again.
            const bool visible = w->isVisible();
            w->setWindowFlag(Qt::WindowStaysOnTopHint, !pinned);
            if (visible)
                w->show();
        }
        break;
    case MeetingOptionView::kShare:
        shareSubtitles();
        break;
    default:
        break;
    }
}

// Fills the four popups from two lists, the left one for sources and the right one for targets,
// and selects the stored language in each. Entries are added in list order because
// selectLanguage() passes the popup's index on as the index of the language.
void MeetingVC::reloadLanguagePopups() {
    struct Row {
        QComboBox *popup;
        const QList<LanguageListModel> *list;
        QString key;
    };
    const Row rows[] = {
        {m_optionView->sourceBtn(), &m_viewModel->leftLanguages, MeetingViewModel::kMineSourceKey},
        {m_optionView->targetBtn(), &m_viewModel->rightLanguages, MeetingViewModel::kMineTargetKey},
        {m_optionView->otherSourceBtn(), &m_viewModel->leftLanguages, MeetingViewModel::kOtherSourceKey},
        {m_optionView->otherTargetBtn(), &m_viewModel->rightLanguages, MeetingViewModel::kOtherTargetKey},
    };
    for (const Row &row : rows) {
        // Clearing and filling would otherwise emit index changes for each popup.
        QSignalBlocker block(row.popup);
        row.popup->clear();
        for (const LanguageListModel &language : *row.list)
            row.popup->addItem(language.name);
        if (const auto stored = MeetingViewModel::storedLanguage(row.key)) {
            for (int i = 0; i < row.list->size(); ++i) {
                if (MeetingViewModel::isExactlyEqual(row.list->at(i), *stored)) {
                    row.popup->setCurrentIndex(i);
                    break;
                }
            }
        }
    }
}

// All four popups share this slot and are told apart by pointer. The check on m_isPlaying backs up
// the disabled popups.
void MeetingVC::selectLanguage(QComboBox *popup, int index) {
    if (m_isPlaying)
        return;
    if (popup == m_optionView->sourceBtn())
        m_viewModel->selectMineSourceLanguage(index);
    else if (popup == m_optionView->targetBtn())
        m_viewModel->selectMineTargetLanguage(index);
    else if (popup == m_optionView->otherSourceBtn())
        m_viewModel->selectOtherSourceLanguage(index);
    else if (popup == m_optionView->otherTargetBtn())
        m_viewModel->selectOtherTargetLanguage(index);
}

void MeetingVC::openSettingsWindow() {
    // The pointer is cleared when the user closes the window, so a set pointer means a window that
    // is open, hidden or minimised and can be brought back.
    if (m_settingWindow) {
        m_settingWindow->deminiaturize();
        return;
    }
    auto *page = new MeetingSettingVC;
    QPointer<MeetingVC> self(this);
    page->onSettingsChanged = [self](const MeetingSettingsModel &settings) {
        if (self)
            self->applyEditedSettings(settings);
    };
    // The window's layout takes the page as its child, so deleting the window deletes the page
    // too.
    m_settingWindow = new MeetingSideWindow(page, MeetingSettingVC::kSize, false);
    m_settingWindow->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    m_settingWindow->windowShouldClose = [self](MeetingSideWindow *window) {
        return self ? self->windowShouldClose(window) : true;
    };
    m_settingWindow->deminiaturize();
}

void MeetingVC::applyEditedSettings(const MeetingSettingsModel &settings) {
    // Stored before the callback, because updateLayout() reads the layout back from storage to
    // decide whether the divider shows.
    Defaults::set(MeetingSettingsModel::key(), settings);
    if (m_viewModel->onSettingsChanged)
        m_viewModel->onSettingsChanged(settings);
}

void MeetingVC::openShareWindow(const QString &link) {
    // A kept window still shows the link it was built with, as the page's link is fixed.
    // stopMeeting() closes it, so the next meeting gets a page with its own link.
    if (m_subtitleShareWindow) {
        m_subtitleShareWindow->deminiaturize();
        return;
    }
    auto *page = new MeetingSubtitleShareVC(link);
    m_subtitleShareWindow = new MeetingSideWindow(page, MeetingSubtitleShareVC::kSize, true);
    QPointer<MeetingVC> self(this);
    m_subtitleShareWindow->windowShouldClose = [self](MeetingSideWindow *window) {
        return self ? self->windowShouldClose(window) : true;
    };
    m_subtitleShareWindow->deminiaturize();
}

// Lets go of a side window the user is closing. The pointer is cleared at once so that the next
// request builds a new window instead of raising this one.
bool MeetingVC::windowShouldClose(MeetingSideWindow *window) {
    if (window == m_settingWindow)
        m_settingWindow = nullptr;
    else if (window == m_subtitleShareWindow)
        m_subtitleShareWindow = nullptr;
    // Deletion has to wait for the event loop, since this is called from inside the window's own
    // closeEvent().
    window->deleteLater();
    return true;
}

void MeetingVC::closeShareWindow() {
    if (MeetingSideWindow *window = m_subtitleShareWindow) {
        m_subtitleShareWindow = nullptr;
        // Hidden right away because the deletion comes later. This sends no close event, so
        // windowShouldClose() does not run and the pointer is cleared here.
        window->hide();
        window->deleteLater();
    }
}
