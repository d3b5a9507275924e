#pragma once

#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/FNetworkTool.h"
#include "core/LanguageListModel.h"
#include "core/SystemSysSwitchModel.h"
#include "history/VQHistoryListModel.h"
#include "live/LiveSessionRules.h"
#include "live/LiveSubtitleRows.h"
#include "platform/ondevice/OnDeviceEngines.h"
#include "session/CloudRunner.h"
#include "session/HighPrecisionRunner.h"
#include "session/LiveSession.h"
#include "session/OnDeviceRunner.h"
#include "session/SubtitleTool.h"

class CurrentChannelView;
class ImageView;
class LoadingView;
class QComboBox;
class LiveRowTable;
class TipVC;
class TranslateCell;
class TranslateOptionView;

// The live subtitle page, the content of the floating subtitle window. It translates the
// computer's sound output or the microphone into subtitle rows on one of three engines (cloud
// speech translation for the types 0 and 1; for type 2 the streaming recognition service with
// the text translation, or on-device recognition and translation where the device offers it),
// keeps each session in the saved-session list with its recording, and shares its rows with
// viewers through the live share server.
//
// The engines run in widget-free runners of the page's LiveSession (CloudRunner,
// HighPrecisionRunner, OnDeviceRunner), which drop everything of a session once another runs;
// the page picks the runner, starts and stops it and turns what it reports into rows. The rules
// live in widget-free classes (LiveSubtitleRows, LiveLanguageRules, LiveSessionRules). Main
// thread only.
class VQTranslatePagerVC : public QWidget {
    Q_OBJECT
public:
    // The session clock's named timer; no other page uses this name.
    static inline const QString kClockTimerName = QStringLiteral("GCDTimer_timeCut");
    static constexpr int kLoadingTipMs = 1500;

    explicit VQTranslatePagerVC(QWidget *parent = nullptr);
    ~VQTranslatePagerVC() override;

    // ---- session state ----
    // The running session: its identifier (every result, reply and engine callback carries the
    // one it was asked for), capture, clock, saved-session writes and share frames.
    LiveSession &session() { return m_session; }
    int translationType = 0;
    // Type 2 on the streaming service (true) or on the device (false).
    bool highPrecisionBackend = true;
    bool isPlaying = false;
    bool isEndingAppleTranslation = false;
    QUuid languageRequestID = QUuid::createUuid();
    // dataArr, startIndex and isFirstData.
    LiveSubtitleRows rows;
    std::optional<VQHistoryListModel> saveModel;
    QString fileName;
    qint64 timeStr = 0;
    bool isFristShare = false;
    std::optional<SystemSysSwitchModel> switchModel;
    QList<LanguageListModel> leftLanguages;
    QList<LanguageListModel> rightLanguages;
    std::optional<LanguageListModel> leftModel;
    std::optional<LanguageListModel> rightModel;
    // The pair the running session started with. A language list that arrives during the
    // session re-selects the pop-ups (and leftModel/rightModel) but never these.
    std::optional<LanguageListModel> sessionSource;
    std::optional<LanguageListModel> sessionTarget;
    // Absent: the clock runs on the named timer kClockTimerName.
    QPointer<QTimer> timeTimer;

    // ---- views (made on first use) ----
    TranslateOptionView *optionView();
    LoadingView *tipView();
    QLabel *tipLab();
    ImageView *openImg();
    LiveRowTable *scrollView();
    ImageView *scrollToBottomBtn();
    QLabel *versionLab();
    QLabel *tokenAreaLab();
    CurrentChannelView *currentChannelView();
    // The share-link tip window and its content.
    QWidget *tip1Window();
    TipVC *shareTip();
    // The cell showing row `row`, if the table made one.
    TranslateCell *rowCell(int row) const;
    // Whether the page's window stays above other windows.
    bool isWindowOnTop() const { return m_windowOnTop; }

    // ---- session control ----
    void didSelectOption(int index);
    void applyPlayingState();
    // The start button and pop-ups as isPlaying has them: "结束" on orange and locked while a
    // session runs, "开始" on white otherwise.
    void showPlayingControls();
    void hideLoadingTip();
    void startSession();
    // Moves a window of the page (the share tip) over the floating window.
    void placeOverFloatingWindow(QWidget *tip);
    // The pair a session would start with: the chosen (else stored) languages; none when a list
    // has not arrived and nothing is stored.
    std::optional<std::pair<LanguageListModel, LanguageListModel>> sessionLanguages();
    void stopSession();
    // The end of an on-device stop, once the service has finished its last results.
    void finishAppleStop();
    // The engine is ready and the recording, the recorder and the clock run: the saved-session
    // record is made.
    void recordingStarted();
    void createSavedSession();
    void saveSession();
    // Coalesces the saves of a running session: the whole saved-session list is rewritten on
    // each save, so finals arriving every few seconds share one write a second.
    void saveSessionSoon();
    void sendShareFrame(const QString &originalText, const QString &translatedText, bool isSentence);
    void startLiveShare();
    void showHoverTip(bool inside, QWidget *icon, const QString &text);
    void showPinHoverTip(bool inside);
    void showShareHoverTip(bool inside);
    void layoutHoverTip(QWidget *icon);
    void updatePinTip(bool pinned);

    // ---- engines ----
    CloudRunner &cloudRunner() { return m_cloud; }
    HighPrecisionRunner &highPrecisionRunner() { return m_highPrecision; }
    OnDeviceRunner &onDeviceRunner() { return m_onDeviceRunner; }
    LiveSessionRules::Engine currentEngine() const;
    SessionRunner &runnerFor(LiveSessionRules::Engine engine);
    // The high-precision pair in the models, and its lists in the pop-ups.
    void loadHighPrecisionLanguages();
    // The device can transcribe and translate on its own (never on Linux's system engines).
    bool onDeviceAvailable() const { return m_onDeviceRunner.isAvailable(); }
    // The on-device engines (the system's unless a test gives others).
    void setOnDeviceEngines(OnDeviceEngines engines) { m_onDeviceRunner.setEngines(std::move(engines)); }

    // ---- languages ----
    void toSelct(int index);
    void toSelctLeft(int index);
    void toSelctRight(int index);
    void restoreTranslationType();
    void reloadLanguageLists();
    void requestServerLanguageLists(const QUuid &requestID);
    void requestLanguageList(int isOriginal, int listType, const std::optional<QUuid> &requestID);
    void applyLanguageListReply(const FResult &result, int isOriginal, const std::optional<QUuid> &requestID);
    void loadAppleLanguageLists(const QUuid &requestID);
    void reloadAppleTargets(const LanguageListModel &source);
    std::optional<LanguageListModel> storedLeftLanguage() const;
    std::optional<LanguageListModel> storedRightLanguage() const;
    void selectSourceLanguage();
    void selectTargetLanguage();
    void fillLanguagePopup(QComboBox *popup, const QList<LanguageListModel> &list,
                           std::function<void()> selectionRule);
    void swapLanguages();
    void cancelApplePreflight();

    // ---- layout and display ----
    void toggleOptionBar();
    void refreshRows();
    void scrollToBottom();
    void updateScrollToBottomButton();
    void updateCornerLabels();
    bool rowsAtBottom() const;
    void toChangeFontsize();
    void toChangeMic();

    // ---- rows and results ----
    void applyTranslationResult(const QString &sourceText, const QString &translation, bool isFinal);
    void upsertRow(const VQTranslationHistoryDetailsModel &row);
    void applyTextTranslation(const QString &text, const QString &translated, bool isFinal);
    void requestPolish(const VQTranslationHistoryDetailsModel &row);
    void handlePolishReply(const FResult &result, const QUuid &sessionID, int index, const QString &original);
    void applyPolish(const QUuid &sessionID, int index, const QString &original, const QString &polished);
    void upsertSavedSession(const VQHistoryListModel &record);
    void tickClock();
    void writeShareFrame(const QString &frame);

    // ---- on-device engine ----
    // The start click of an on-device session: the service is prepared before the session starts.
    void beginApplePreflight();
    void finishApplePreflight();
    void failApplePreflight(const QString &description);
    void applyAppleRecognized(const QString &source);
    void applyAppleTranslated(const QString &source, const QString &target, bool isFinal);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    LiveSession m_session{kClockTimerName};
    CloudRunner m_cloud{m_session, CloudRunner::Mode::translation};
    HighPrecisionRunner m_highPrecision{m_session};
    OnDeviceRunner m_onDeviceRunner{m_session};
    enum class ScrollLayout { setUp, barShown, barHidden, displayChangeFirst, displayChangeLater };

    void connectRunners();
    // A start or a running engine failed: the session ends as a stop click ends it.
    void endFailedSession(const QString &message);
    // The engine's connection ended or it reported an error: the session stops, the button
    // keeps its look until the user presses it.
    void stopOnEngineLoss();
    void endOnEngineError(const QString &message);
    void viewDidLoad();
    void layoutViews();
    void layoutScrollView();
    // Runs fn on the main queue unless the page is gone by then.
    void post(std::function<void()> fn);
    void postRefreshRows();
    void setWindowOnTop(bool onTop);
    void updateShareTip();
    QComboBox *sourcePopup();
    QComboBox *targetPopup();
    std::optional<LanguageListModel> chosen(const QList<LanguageListModel> &list, QComboBox *popup,
                                            const std::optional<LanguageListModel> &stored) const;

    TranslateOptionView *m_optionView = nullptr;
    LoadingView *m_tipView = nullptr;
    QLabel *m_tipLab = nullptr;
    ImageView *m_openImg = nullptr;
    LiveRowTable *m_scrollView = nullptr;
    ImageView *m_scrollToBottomBtn = nullptr;
    QLabel *m_versionLab = nullptr;
    QLabel *m_tokenAreaLab = nullptr;
    CurrentChannelView *m_currentChannelView = nullptr;
    QPointer<QWidget> m_tip1Window;
    QPointer<TipVC> m_shareTip;

    ScrollLayout m_scrollLayout = ScrollLayout::setUp;
    bool m_windowOnTop = false;
    bool m_refreshPending = false;
};
