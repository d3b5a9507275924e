#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>

#include "core/AIInterviewModel.h"
#include "ai/AiInterviewCellMac.h"
#include "ai/InterviewQA.h"
#include "speech/WRSDKDelegate.h"

class AiInterviewCellMac;
class GRDBDataManager;
class ImageView;
class InterviewRowList;
class LiveSession;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class StreamingClient;

// The interview window's page: listens to the interview (system audio or microphone), lists
// every recognised sentence with its translation, asks the AI for answers and shows them as
// they stream in, records the session and keeps it in the history. The session starts when
// the page is made and ends with stopInterview(). Listening runs as a live session: its
// identifier drops what the engine reports after the stop, and a sound server that goes away is
// waited for, or ends the interview, as on every speech page.
class AiInterviewVC : public QWidget, public WRSDKDelegate {
    Q_OBJECT
public:
    static constexpr const char *kClockTimerName = "GCDTimer_timeCut";
    // An answer row whose answer failed: this, then the reason.
    static inline const QString kNoAnswer = QStringLiteral("未能获取回答：");
    // The row's text: the answer, or why there is none.
    static QString answerText(const StreamModel &model);

    explicit AiInterviewVC(std::optional<AIInterviewModel> settings, GRDBDataManager *store = nullptr,
                           QWidget *parent = nullptr);
    ~AiInterviewVC() override;

    void stopInterview();
    void didWRSDKInit() override;

    void handlePartialSentence(const QString &sentence, const QString &translation);
    void handleFinalSentence(const QString &sentence, const QString &translation);
    void handleRecognitionError();
    void askAI(const QString &question);
    void aiResponseTapped();
    void topupDidTap();

    const InterviewQA &qa() const { return m_qa; }
    QString fileName() const { return m_fileName; }
    bool audioRoutePreparationFailed() const { return m_audioRoutePreparationFailed; }
    bool isTranslating() const { return m_isTranslating; }
    bool isTop() const { return m_isTop; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *audioModeLab() const { return m_audioModeLab; }
    QLabel *answerModeLab() const { return m_answerModeLab; }
    QLabel *tipLab() const { return m_tipLab; }
    InterviewRowList *topTableView() const { return m_topList; }
    InterviewRowList *bottomTableView() const { return m_bottomList; }
    QPlainTextEdit *textView() const { return m_textView; }
    QPushButton *aiResponseButton() const { return m_aiResponseButton; }
    QSplitter *splitView() const { return m_splitView; }
    std::optional<qint64> useTimeCount() const { return m_useTimeCount; }
    LiveSession &session() const { return *m_session; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUI();
    void layoutViews();
    void prepareSession();
    void startSession();
    void wireRecognition();
    void startCapture();
    void setUseTimeCount(std::optional<qint64> seconds);
    void syncTextBoxEditable();
    void updatePartialRow();
    void appendAnswerRow(const std::shared_ptr<StreamModel> &model);
    void refreshAnswerRow(int row);
    void startAnswer(const std::shared_ptr<StreamModel> &model);
    void cancelAnswerStreams();
    void insertInterviewHistory();

    GRDBDataManager *m_store;
    LiveSession *m_session;
    InterviewQA m_qa;
    QString m_fileName;
    bool m_audioRoutePreparationFailed = false;
    bool m_isTranslating = false;
    bool m_stopped = false;
    bool m_isTop = true;
    int m_fontSize = 14;
    std::optional<qint64> m_useTimeCount = 0;
    bool m_keyMonitorInstalled = false;
    bool m_splitPlaced = false; // the divider starts 200 from the top once shown
    // Shared with the answer streams' threads: false once the page is gone.
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
    QHash<qint64, std::shared_ptr<StreamingClient>> m_runningClients;
    QPointer<AiInterviewCellMac> m_partialCell;

    QLabel *m_timeLabel = nullptr;
    QLabel *m_audioModeLab = nullptr;
    QLabel *m_answerModeLab = nullptr;
    QLabel *m_tipLab = nullptr;
    ImageView *m_topImg = nullptr;
    QSplitter *m_splitView = nullptr;
    QWidget *m_topView = nullptr;
    QWidget *m_bottomView = nullptr;
    InterviewRowList *m_topList = nullptr;
    InterviewRowList *m_bottomList = nullptr;
    QPlainTextEdit *m_textView = nullptr;
    QPushButton *m_aiResponseButton = nullptr;
    QLabel *m_commonkLab = nullptr;
};
