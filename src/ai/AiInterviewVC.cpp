/*
 * Runs one interview: the constructor builds the widgets, opens the audio route, inserts the
 * history record and connects the speech engine, while capture waits until the engine calls
 * didWRSDKInit(). What the engine reports goes through session-bound functions to the partial and
 * final sentence handlers, which update m_qa first and then the upper list. A finished sentence is
 * also stored and may lead to askAI(). Answers stream in on other threads and are queued to the
 * main thread before they touch the lower list. stopInterview() takes effect once and leaves the
 * page standing.
 */
#include "ai/AiInterviewVC.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "ai/AIWarningAlert.h"
#include "ai/AiInterviewAiCellMac.h"
#include "ai/AiInterviewCellMac.h"
#include "ai/InterviewRowList.h"
#include "ai/StreamingClient.h"
#include "core/Defaults.h"
#include "platform/log/LogPrint.h"
#include "uikit/VQGlobalOptionManager.h"
#include "history/GRDBDataManager.h"
#include "history/RecordingTool.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "session/LiveSession.h"
#include "speech/WRSDKManager.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ImageView.h"
#include "uikit/MouseTracker.h"
#include "uikit/Toast.h"

namespace {

const QString kTheme = QStringLiteral("#19CFAE");

QLabel *makeInfoLabel(QWidget *parent, const QString &text, int pixelSize, const QString &color) {
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; font-size: %2px; }")
                         .arg(color)
                         .arg(pixelSize));
    return l;
}

// Returns the bordered box and hands the list inside it back through the reference parameter. The
// box is the list's parent, so deleting the box deletes the list.
QWidget *makeListBox(QWidget *parent, InterviewRowList *&list, int inset) {
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("interviewListBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector names the object, so the border applies to this box and is not inherited by the
    // widgets inside it.
    box->setStyleSheet(QStringLiteral(
        "#interviewListBox { border: 1px solid #555555; border-radius: 10px; background: transparent; }"));
    list = new InterviewRowList(box);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(list);
    return box;
}

std::optional<LanguageListModel> storedLanguage(const char *key) {
    return Defaults::get(LanguageListModel::key(QLatin1String(key)));
}

// Whole Unix seconds, as m_qa takes them for its start and for questions. The history record and
// the sentence details use fractional seconds instead.
qint64 nowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

// A null store means the shared one. The settings are moved into m_qa, so from here on they are
// read through m_qa.settings(); buildUI() already depends on m_qa to choose the layout.
AiInterviewVC::AiInterviewVC(std::optional<AIInterviewModel> settings, GRDBDataManager *store,
                             QWidget *parent)
    : QWidget(parent)
    , m_store(store ? store : &GRDBDataManager::shared())
    , m_session(new LiveSession(QLatin1String(kClockTimerName), nullptr, this))
    , m_qa(std::move(settings), storedLanguage("aiInterviewRecognizeLanguage"),
           storedLanguage("aiInterviewTranslateLanguage"), nowSeconds()) {
    // The widget is still hidden, so Qt holds the resize event back until it is shown. Delivered
    // now, it would reach layoutViews() before any label exists.
    resize(1000, 600);
    buildUI();
    layoutViews();
    // Comes before startSession(), which uses the file name made here for the history record and
    // needs the clock and the end request connected.
    prepareSession();
    startSession();
}

AiInterviewVC::~AiInterviewVC() {
    // A completion that reads the flag after this leaves the store alone. The flag is shared with
    // the answer callbacks, so it can still be read once the page is gone.
    m_alive->store(false);
    // Answers nobody will see are not fetched on.
    cancelAnswerStreams();
    // Still set when the page is destroyed while shown, because hideEvent() has not run then.
    if (m_keyMonitorInstalled)
        qApp->removeEventFilter(this);
}

// ---------------------------------------------------------------- views

void AiInterviewVC::buildUI() {
    m_timeLabel = makeInfoLabel(this, QStringLiteral("00:00:00"), 14, QStringLiteral("white"));
    // Read once while building; nothing else in this class changes the text, so the label shows
    // the source that was set when the page was made.
    m_audioModeLab =
        makeInfoLabel(this,
                      VQGlobalOptionManager::shared().isMicRelay() ? QStringLiteral("音频：麦克风声音")
                                                                   : QStringLiteral("音频：系统声音"),
                      14, kTheme);
    m_answerModeLab = makeInfoLabel(this,
                                    m_qa.answersAutomatically() ? QStringLiteral("回答模式：自动模式")
                                                                : QStringLiteral("回答模式：手动模式"),
                                    14, kTheme);
    m_tipLab = makeInfoLabel(this, QString(), 14, QStringLiteral("#0FE3BD"));
    m_tipLab->hide();
    m_topImg = new ImageView(this);
    m_topImg->setImageName(QStringLiteral("translate_up"));
    m_topImg->setCursor(Qt::PointingHandCursor);
    ClickRecognizer::attach(m_topImg, this, [this] { topupDidTap(); });
    // The guard makes a hover callback that outlives the page do nothing.
    QPointer<AiInterviewVC> self(this);
    onHover(m_topImg, MouseTrackOption(), [self](bool inside) {
        if (!self)
            return;
        self->m_tipLab->setText(self->m_isTop ? QStringLiteral("取消置顶") : QStringLiteral("置顶"));
        self->m_tipLab->adjustSize();
        self->m_tipLab->setVisible(inside);
        // The tip stands to the left of the icon at a distance that depends on its own width, so a
        // new text needs a new layout.
        self->layoutViews();
    });

    // The two layouts leave different members null: here m_splitView, in the other branch the text
    // box, the answer button and the shortcut label. Other methods test m_textView or m_splitView
    // to tell which layout they are in.
    if (m_qa.isManualLayout()) {
        m_topView = makeListBox(this, m_topList, 2);
        m_bottomView = makeListBox(this, m_bottomList, 2);
        m_textView = new QPlainTextEdit(this);
        m_textView->setStyleSheet(QStringLiteral("QPlainTextEdit { color: white; background: transparent; "
                                                 "border: 1px solid #555555; border-radius: 10px;"
                                                 " font-size: %1px; padding: 2px; }")
                                      .arg(m_fontSize));
        m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(m_textView, &QPlainTextEdit::textChanged, this, [this] {
            // handleFinalSentence() fills the box from m_qa.textBox, which fires this signal too;
            // the comparison skips that echo and stores only what differs.
            const QString text = m_textView->toPlainText();
            if (text != m_qa.textBox)
                m_qa.textBox = text;
        });
        m_aiResponseButton = new QPushButton(QStringLiteral("回答"), this);
        m_aiResponseButton->setCursor(Qt::PointingHandCursor);
        m_aiResponseButton->setStyleSheet(
            QStringLiteral("QPushButton { background: rgba(0, 0, 0, 89); color: white; border: none; "
                           "border-radius: 5px; font-size: 14px; }"));
        connect(m_aiResponseButton, &QPushButton::clicked, this, &AiInterviewVC::aiResponseTapped);
        m_commonkLab = makeInfoLabel(this, QStringLiteral("Ctrl + K"), 11, kTheme);
    } else {
        m_splitView = new QSplitter(Qt::Vertical, this);
        m_splitView->setChildrenCollapsible(false);
        m_splitView->setHandleWidth(9);
        m_topView = makeListBox(m_splitView, m_topList, 4);
        m_bottomView = makeListBox(m_splitView, m_bottomList, 4);
        // The divider can move the question pane between 100 and 500 pixels; its starting height
        // of 200 lies within that range.
        m_topView->setMinimumHeight(100);
        m_topView->setMaximumHeight(500);
        // Added in this order, the question pane is index 0 and the answer pane index 1, for the
        // stretch factors here and the sizes in layoutViews().
        m_splitView->addWidget(m_topView);
        m_splitView->addWidget(m_bottomView);
        // The question pane keeps its height when the window is resized.
        m_splitView->setStretchFactor(0, 0);
        m_splitView->setStretchFactor(1, 1);
    }
}

// Places everything by hand from the current size, so it can run again after any change of size or
// text, but only once buildUI() has made the views. In the manual layout with a height of 600 and
// a time label 20 high, top is 47, the first list and the text box are 150 high at 47 and 220, and
// the lower list gets 191 from 393 down.
void AiInterviewVC::layoutViews() {
    const int w = width();
    const int h = height();
    m_timeLabel->adjustSize();
    m_timeLabel->move(16, 16);
    const int lineCenter = m_timeLabel->geometry().center().y();
    // Centres a view on the time label's middle line. It uses the view's present height, so each
    // view is sized before it is placed.
    const auto onLine = [lineCenter](QWidget *v, int x) { v->move(x, lineCenter - v->height() / 2); };
    m_audioModeLab->adjustSize();
    // QRect::right() and bottom() give the last pixel inside, hence the + 1 before each gap.
    onLine(m_audioModeLab, m_timeLabel->geometry().right() + 1 + 60);
    m_answerModeLab->adjustSize();
    onLine(m_answerModeLab, m_audioModeLab->geometry().right() + 1 + 60);
    m_topImg->resize(26, 26);
    onLine(m_topImg, w - 50 - 26);
    m_tipLab->adjustSize();
    onLine(m_tipLab, m_topImg->x() - 2 - m_tipLab->width());
    const int top = m_timeLabel->geometry().bottom() + 1 + 11;
    if (m_splitView) {
        // qMax keeps a very small window from giving negative sizes.
        m_splitView->setGeometry(16, top, qMax(0, w - 32), qMax(0, h - top - 16));
        // The starting position is set only once, when the page is visible, so later layouts keep
        // the divider where the user dragged it. With h 600 and top 47 the splitter is 537 high:
        // 200 for the questions, 9 for the handle and 328 for the answers.
        if (!m_splitPlaced && isVisible()) {
            m_splitPlaced = true;
            m_splitView->setSizes({200, qMax(0, h - top - 16 - 200 - m_splitView->handleWidth())});
        }
        return;
    }
    const int quarter = h / 4;
    m_topView->setGeometry(16, top, qMax(0, w - 32), quarter);
    m_textView->setGeometry(16, m_topView->geometry().bottom() + 1 + 23, qMax(0, w - 32), quarter);
    const int bottomTop = m_textView->geometry().bottom() + 1 + 23;
    m_bottomView->setGeometry(16, bottomTop, qMax(0, w - 32), qMax(0, h - bottomTop - 16));
    m_commonkLab->adjustSize();
    // The text box ends 16 from the window's right edge, so 23 puts the label 7 pixels inside it,
    // 11 above its lower edge. The button then sits centred over the label with a gap of 7.
    m_commonkLab->move(w - 23 - m_commonkLab->width(),
                       m_textView->geometry().bottom() + 1 - 11 - m_commonkLab->height());
    m_aiResponseButton->setGeometry(m_commonkLab->geometry().center().x() - 75 / 2,
                                    m_commonkLab->y() - 7 - 35, 75, 35);
    // The button and the label are siblings of the text box and lie over it, so they must be
    // stacked above it to be seen and clicked.
    m_aiResponseButton->raise();
    m_commonkLab->raise();
}

void AiInterviewVC::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutViews();
}

void AiInterviewVC::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // isVisible() is already true inside the show event, so this is the first layout that can set
    // the divider.
    layoutViews();
    // The route failed in the constructor, before there was anything on screen to show a message
    // on, so it is reported here. The return also keeps the shortcut off, as no interview is
    // running.
    if (m_audioRoutePreparationFailed) {
        showToast(QStringLiteral("音频设备配置失败，请检查音频设备后重新开始"));
        return;
    }
    // A filter on the application sees the events of all its windows, so it is installed only for
    // the manual layout and only while the page is shown; hideEvent() removes it.
    if (m_qa.isManualLayout() && !m_keyMonitorInstalled) {
        qApp->installEventFilter(this);
        m_keyMonitorInstalled = true;
    }
}

void AiInterviewVC::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    if (m_keyMonitorInstalled) {
        qApp->removeEventFilter(this);
        m_keyMonitorInstalled = false;
    }
}

bool AiInterviewVC::eventFilter(QObject *watched, QEvent *event) {
    // Ctrl+K sends the text box from any window of the application (Super+K as well).
    if (m_keyMonitorInstalled && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_K && (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            aiResponseTapped();
            // Consumed, so the text box or whichever widget has the focus does not handle the key
            // as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// m_isTop starts true with the matching icon, and each tap flips both. When the page is itself the
// window, only this state and the icon change.
void AiInterviewVC::topupDidTap() {
    m_isTop = !m_isTop;
    m_topImg->setImageName(m_isTop ? QStringLiteral("translate_up") : QStringLiteral("translate_up1"));
    if (QWidget *w = window(); w && w != this) {
        // Changing a window flag hides the window in Qt, so the visibility has to be read before
        // the change and restored after it.
        const bool visible = w->isVisible();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, m_isTop);
        if (visible)
            w->show();
    }
}

// ---------------------------------------------------------------- session

void AiInterviewVC::prepareSession() {
    // Made once and kept, because the history record and the capture must name the same recording.
    m_fileName =
        RecordingTool::recordingNameWithFraction(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    connect(m_session, &LiveSession::clockTicked, this, [this] {
        // Each tick adds one second; a count that was cleared starts again from 0.
        setUseTimeCount(m_useTimeCount.value_or(0) + 1);
        // The count can be dereferenced here because the call above has just given it a value.
        logPrint(QStringLiteral("时间回调%1").arg(*m_useTimeCount));
    });
    // The sound did not come back: the interview ends as closing its window ends it.
    connect(m_session, &LiveSession::endRequested, this, &AiInterviewVC::stopInterview);
}

// An empty value clears the count but leaves the last time on the label.
void AiInterviewVC::setUseTimeCount(std::optional<qint64> seconds) {
    m_useTimeCount = seconds;
    if (seconds) {
        m_timeLabel->setText(InterviewQA::clockText(*seconds));
        m_timeLabel->adjustSize();
    }
}

// The audio route comes first. If it cannot be opened, no history record is made, the engine is
// not touched, and stopInterview() later returns at once.
void AiInterviewVC::startSession() {
    if (!m_session->openAudioRoute()) {
        m_audioRoutePreparationFailed = true;
        return;
    }
    insertInterviewHistory();
    wireRecognition();
    // handleRecognitionError() acts only while this is set, and the text box can be edited only
    // while it is set.
    m_isTranslating = true;
    syncTextBoxEditable();
}

void AiInterviewVC::insertInterviewHistory() {
    // One reading of the clock serves both the number and the text, so the two forms in the record
    // cannot disagree.
    const QDateTime now = QDateTime::currentDateTime();
    // Has to be done before recognition is connected, so that the id is in m_qa when the first
    // sentence arrives. An empty id is logged as nil.
    m_qa.historyId =
        m_store->insertHistory(m_qa.historyRecord(m_fileName, double(now.toMSecsSinceEpoch()) / 1000.0,
                                                  now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    logPrint(QStringLiteral("插入历史记录:%1")
                 .arg(m_qa.historyId ? QString::number(*m_qa.historyId) : QStringLiteral("nil")));
}

// The flag is read when the queued block runs, not when it is queued, so after several quick
// changes the box ends up with the latest state. The automatic layout has no text box and nothing
// happens.
void AiInterviewVC::syncTextBoxEditable() {
    QPointer<AiInterviewVC> self(this);
    mainQueue().async([self] {
        if (self && self->m_textView)
            self->m_textView->setReadOnly(!self->m_isTranslating);
    });
}

// The engine is shared, so a run left over in it is stopped before this page takes it. modelType
// decides which stop is called, here and again in stopInterview(), while translates() decides
// which start is called. Without settings no stop is called.
void AiInterviewVC::wireRecognition() {
    WRSDKManager &engine = WRSDKManager::shared();
    const auto &settings = m_qa.settings();
    if (settings && settings->modelType == 0)
        engine.stopTranslation();
    else if (settings && settings->modelType == 1)
        engine.stopRecognition();
    // Set before the engine is started, because didWRSDKInit() reaches this page through the
    // delegate and without that call no audio is captured.
    engine.setDelegate(this);
    if (m_qa.translates())
        engine.startTranslation(m_qa.recognizeLanguage(), m_qa.translateLanguage());
    else
        engine.startRecognition(m_qa.recognizeLanguage());

    // Bound to this session on the main thread: what the engine reports after the stop is
    // dropped. The texts are checked on the engine's threads.
    QPointer<AiInterviewVC> self(this);
    const auto partial = m_session->bind<QString, QString>([self](const QString &source, const QString &translation) {
        if (self)
            self->handlePartialSentence(source, translation);
    });
    const auto finished = m_session->bind<QString, QString>([self](const QString &source, const QString &translation) {
        if (self)
            self->handleFinalSentence(source, translation);
    });
    const auto error = m_session->bind<>([self] {
        if (self)
            self->handleRecognitionError();
    });
    // The two recognition callbacks have no translation and pass an empty one, so both modes end
    // in the same two handlers.
    engine.didSelectItem.set([partial](const QString &text) {
        if (!text.isEmpty())
            partial(text, QString());
    });
    engine.didSelectItemReslut.set([finished](const QString &text) {
        if (!text.isEmpty())
            finished(text, QString());
    });
    // Only an empty source is dropped here; a sentence whose translation is still empty goes
    // through.
    engine.didSelectItemTran.set([partial](const QString &source, const QString &translation) {
        if (!source.isEmpty())
            partial(source, translation);
    });
    engine.didSelectItemTranReslut.set([finished](const QString &source, const QString &translation) {
        if (!source.isEmpty())
            finished(source, translation);
    });
    // The engine's own message is not passed on; the handler shows a fixed text.
    engine.didSelectError.set([error](const QString &) { error(); });
}

void AiInterviewVC::didWRSDKInit() {
    startCapture();
}

void AiInterviewVC::startCapture() {
    // The engine may report that it is ready after the interview has been stopped; capture must
    // not begin then.
    if (m_stopped)
        return;
    // The time shown counts from the start of the capture, not from the opening of the page.
    setUseTimeCount(0);
    LiveSession::CaptureOptions options;
    options.fileName = m_fileName;
    options.delivery = AudioDelivery::asCaptured; // the service takes any payload size
    // On the capture thread; audio that comes before the engine has its stream is dropped.
    m_session->startCapture(
        [](const QByteArray &chunk) {
            // The lambda captures nothing and goes through the shared engine, so the capture
            // thread touches no member of the page.
            if (const auto stream = WRSDKManager::shared().inputStream())
                stream->write(chunk);
        },
        options);
}

void AiInterviewVC::handleRecognitionError() {
    // Only the first error counts: the flag is cleared below, so a run of errors shows one alert
    // and an error after the stop shows none. Nothing is shut down here; that is left to
    // stopInterview().
    if (!m_isTranslating)
        return;
    m_isTranslating = false;
    syncTextBoxEditable();
    if (isVisible())
        showAlert(QStringLiteral("错误"), QStringLiteral("token已失效，请重新开始"), std::nullopt,
                  AIWarningAlert::Style::warning);
}

void AiInterviewVC::stopInterview() {
    // Can be called more than once, for instance by the session's end request and again on
    // closing. After a failed route there is nothing to end.
    if (m_audioRoutePreparationFailed || m_stopped)
        return;
    m_stopped = true;
    logPrint(QStringLiteral("停止翻译"));
    cancelAnswerStreams();
    // Renewed before the engine is stopped, so results it still delivers while stopping belong to
    // the old session and do not reach the handlers.
    m_session->renew();
    m_session->closeAudioRoute();
    m_session->stopCapture();
    WRSDKManager &engine = WRSDKManager::shared();
    // Another page may have taken the shared engine in the meantime; its delegate must not be
    // cleared.
    if (engine.delegate() == this)
        engine.setDelegate(nullptr);
    const auto &settings = m_qa.settings();
    if (settings && settings->modelType == 0)
        engine.stopTranslation();
    else if (settings && settings->modelType == 1)
        engine.stopRecognition();
    m_session->stopRecording();
    m_isTranslating = false;
    syncTextBoxEditable();
}

// ---------------------------------------------------------------- questions

void AiInterviewVC::handlePartialSentence(const QString &sentence, const QString &translation) {
    // Must come first: updatePartialRow() dereferences centerModel() and relies on this call
    // having set it.
    m_qa.partialSentence(sentence, translation);
    updatePartialRow();
}

void AiInterviewVC::updatePartialRow() {
    // One row is reused for all partial results of a sentence; a new one is made only when no
    // sentence is in progress.
    if (!m_partialCell) {
        m_partialCell = new AiInterviewCellMac;
        m_topList->appendRow(m_partialCell);
    }
    VQTranslationHistoryDetailsModel row = *m_qa.centerModel();
    // The running sentence is numbered one past the finished ones. With three finished it shows 4,
    // and it keeps 4 when finished, because topArr() then holds four.
    row.index = m_qa.topArr().size() + 1;
    row.font = m_fontSize;
    m_partialCell->model = row;
    m_partialCell->refresh();
    m_topList->contentChanged();
}

void AiInterviewVC::handleFinalSentence(const QString &sentence, const QString &translation) {
    const InterviewQA::Finished finished =
        m_qa.finalSentence(sentence, translation, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    // The partial row becomes the finished row.
    AiInterviewCellMac *cell = m_partialCell;
    // Cleared so that the next partial result starts a row of its own instead of overwriting this
    // one.
    m_partialCell = nullptr;
    // A sentence can finish without any partial result before it, and then has no row yet.
    if (!cell) {
        cell = new AiInterviewCellMac;
        m_topList->appendRow(cell);
    }
    VQTranslationHistoryDetailsModel row = m_qa.topArr().last();
    row.index = m_qa.topArr().size();
    row.font = m_fontSize;
    cell->model = row;
    cell->refresh();
    m_topList->contentChanged();

    // Stored before the question is asked, so the sentence is already there when its answer is
    // written back.
    m_store->insertDetail(finished.detail);
    logPrint(QStringLiteral("插入历史记录详情:%1").arg(finished.detail.historyId));
    if (finished.ask) {
        askAI(*finished.ask);
    } else if (m_textView) {
        // Without a question to ask, the manual layout shows the text m_qa holds, ready to be
        // edited and sent. Setting the text puts the cursor at the start, so it is moved to the
        // end.
        m_textView->setPlainText(m_qa.textBox);
        m_textView->moveCursor(QTextCursor::End);
    }
}

// ---------------------------------------------------------------- answers

void AiInterviewVC::askAI(const QString &question) {
    // Clearing the box also empties m_qa.textBox through textChanged. It is queued, while the
    // question itself is passed on directly and does not depend on the box.
    if (m_textView)
        mainQueue().async(this, [this] { m_textView->clear(); });
    const std::shared_ptr<StreamModel> model = m_qa.ask(question, nowSeconds());
    startAnswer(model);
}

void AiInterviewVC::startAnswer(const std::shared_ptr<StreamModel> &model) {
    // The row and its update callback are in place before the client starts, so even the first
    // piece of text has somewhere to go.
    appendAnswerRow(model);
    // The completion callback runs on another thread, so it gets copies of the store pointer and
    // the history id instead of reading the page's members there.
    GRDBDataManager *store = m_store;
    const std::optional<qint64> historyId = m_qa.historyId;
    const std::shared_ptr<std::atomic<bool>> alive = m_alive;
    QPointer<AiInterviewVC> self(this);
    const qint64 id = model->id;
    // The model owns the callback. Holding the model strongly in it would make a cycle, and
    // neither would be freed.
    std::weak_ptr<StreamModel> weak = model;
    model->didComplete = [store, historyId, alive, self, id, weak](qint64 answerId, const QString &text) {
        // On the stream's thread: the answer goes to the sentences that carry its id.
        if (alive->load()) {
            if (store->updateAiResult(historyId.value_or(0), answerId, text))
                logPrint(QStringLiteral("更新成功 streamID=%1").arg(answerId));
        }
        // The client map and the rows belong to the main thread, so this half is queued there. It
        // also means the page drops its reference to the client after the client's own callback,
        // not inside it.
        mainQueue().async([self, id, weak] {
            if (!self)
                return;
            self->m_runningClients.remove(id);
            // An answer that failed says why in its row.
            const auto m = weak.lock();
            // The row is looked up by model, since the list may have changed while the answer was
            // streaming; -1 means the answer is no longer listed.
            const int row = m ? int(self->m_qa.streamModels().indexOf(m)) : -1;
            if (row >= 0 && !m->failure().isEmpty())
                self->refreshAnswerRow(row);
        });
    };
    const std::shared_ptr<StreamingClient> client = StreamingClient::create(model);
    // Listed before the start, so cancelAnswerStreams() can reach it and the completion finds an
    // entry to remove.
    m_runningClients.insert(id, client);
    client->start();
}

void AiInterviewVC::appendAnswerRow(const std::shared_ptr<StreamModel> &model) {
    auto *cell = new AiInterviewAiCellMac;
    // The count before appending is the new row's index and has to equal the model's index in
    // streamModels(). Row 0 is shown as "1:".
    const int row = m_bottomList->count();
    cell->configure(QString::number(row + 1) + QLatin1Char(':'), answerText(*model), m_fontSize);
    m_bottomList->appendRow(cell);
    QPointer<AiInterviewVC> self(this);
    std::weak_ptr<StreamModel> weak = model;
    // The text passed in is ignored; the queued block reads the model's current text, so a late
    // block still shows the newest state.
    model->onUpdate.set([self, row, weak](const QString &) {
        mainQueue().async([self, row, weak] {
            const auto m = weak.lock();
            // The row number alone is not enough: after the list has been cleared, the same row
            // may belong to another answer.
            if (self && m && row < self->m_qa.streamModels().size() && self->m_qa.streamModels()[row] == m)
                self->refreshAnswerRow(row);
        });
    });
}

QString AiInterviewVC::answerText(const StreamModel &model) {
    // Text that has arrived wins over a failure, so an answer that broke off halfway stays as it
    // is. The reason is shown only when there is no text at all.
    const QString text = model.responseText();
    const QString failure = model.failure();
    if (text.isEmpty() && !failure.isEmpty())
        return kNoAnswer + failure;
    return text;
}

void AiInterviewVC::refreshAnswerRow(int row) {
    // The cast gives null for a row that is not an answer cell, and the call then does nothing.
    // The index into streamModels() is not tested here; both callers check it first.
    auto *cell = qobject_cast<AiInterviewAiCellMac *>(m_bottomList->row(row));
    if (!cell)
        return;
    cell->configure(QString::number(row + 1) + QLatin1Char(':'), answerText(*m_qa.streamModels()[row]),
                    m_fontSize);
    m_bottomList->contentChanged();
}

void AiInterviewVC::aiResponseTapped() {
    if (m_textView)
        m_qa.textBox = m_textView->toPlainText();
    // Spaces alone count as text here; only a box with nothing in it is refused.
    if (m_qa.textBox.isEmpty()) {
        showToast(QStringLiteral("请输入文本"));
        return;
    }
    // The lower list starts over, so the new answer gets row 0.
    m_bottomList->clear();
    // The text must be taken before the box is cleared, because clearing it empties m_qa.textBox
    // through textChanged. No model means no question, and the list then stays empty.
    const std::shared_ptr<StreamModel> model = m_qa.answerFromTextBox(nowSeconds());
    if (m_textView)
        m_textView->clear();
    if (model)
        startAnswer(model);
}

void AiInterviewVC::cancelAnswerStreams() {
    // as_const keeps the loop from detaching the hash. Entries are not removed here but by the
    // queued part of each completion, so the map does not change under the loop.
    for (const std::shared_ptr<StreamingClient> &client : std::as_const(m_runningClients))
        client->cancel();
}
