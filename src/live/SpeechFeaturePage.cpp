/*
 * Builds and runs the page around a live session: title band, three pop-ups, start button, row
 * list and loading cover. Widgets are placed by hand in layoutViews(), which must run again when a
 * text that others are placed by changes size. Signals of the session and its runner drive the
 * clock and the end of a session. The list follows its newest row as long as the scroll arrow is
 * hidden; that hidden state is what the scroll, range and refresh paths go by.
 */
#include "live/SpeechFeaturePage.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>

#include "core/FNetworkTool.h"
#include "historyui/RowListView.h"
#include "live/LiveLanguageRules.h"
#include "live/LiveSessionRules.h"
#include "live/SpeechPageRules.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"
#include "session/LiveSession.h"
#include "session/SessionRunner.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/CurrentChannelView.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"
#include "uikit/LoadingView.h"
#include "uikit/PopUpButton.h"
#include "uikit/Toast.h"

namespace {

const QColor kDarkGrey = QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1.0f);

QLabel *makeLabel(const QString &text, int pixelSize, const QColor &color, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QComboBox *makePopup(QWidget *parent) {
    auto *popup = new PopUpButton(parent);
    QFont font = popup->font();
    font.setPixelSize(15);
    popup->setFont(font);
    popup->setStyleSheet(QStringLiteral("QComboBox { color: black; }"));
    popup->setFocusPolicy(Qt::NoFocus);
    return popup;
}

// Centres a widget of size s vertically on centreY, left edge at x.
QRect rowRect(int x, int centreY, QSize s) {
    return QRect(x, centreY - s.height() / 2, s.width(), s.height());
}

// The document height of the view's lower edge: a bar value of 300 and a view of 400 give 700,
// which equals the table's height once the list is at its end.
int scrollMaxY(const RowListView *list) {
    return list->verticalScrollBar()->value() + list->viewport()->height();
}

} // namespace

SpeechFeaturePage::SpeechFeaturePage(const QString &title, const QString &settingTitle,
                                     const std::array<Option, 3> &options, int arrowBottom,
                                     const QString &clockTimerName, QWidget *parent)
    : QWidget(parent)
    , m_session(new LiveSession(clockTimerName, nullptr, this))
    , m_arrowBottom(arrowBottom) {
    m_session->setNoticeHandler(toastsOver(this));
    connect(m_session, &LiveSession::clockTicked, this, &SpeechFeaturePage::tickClock);
    connect(m_session, &LiveSession::endRequested, this, [this] { endSession(); });
    resize(kInitialSize);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    m_bgView = new QWidget(this);
    m_bgView->setAutoFillBackground(true);
    QPalette band = m_bgView->palette();
    band.setColor(QPalette::Window, QColor(240, 248, 246));
    m_bgView->setPalette(band);
    m_titleLab = makeLabel(title, 20, kDarkGrey, m_bgView);
    QFont titleFont = m_titleLab->font();
    titleFont.setWeight(QFont::Black);
    m_titleLab->setFont(titleFont);

    m_settingLab = makeLabel(settingTitle, 16, kDarkGrey, this);
    m_timeLab = makeLabel(QStringLiteral("0s"), 14, Qt::red, this);
    m_timeLab->setAlignment(Qt::AlignCenter);
    for (size_t i = 0; i < options.size(); ++i) {
        m_optionLabs[i] = makeLabel(options[i].label, 14, kDarkGrey, this);
        m_popups[i] = makePopup(this);
        m_popupWidths[i] = options[i].popupWidth;
    }

    m_startBtn = new CustomButton(this);
    m_startBtn->tagIndex = 5;
    m_startBtn->setStyleSheet(QStringLiteral("CustomButton { background: #FF9500; border-radius: 20px; }"));
    m_startBtn->setAttribute(Qt::WA_StyledBackground);
    m_startBtn->iconImg()->hide();
    QFont startFont = m_startBtn->titleLab()->font();
    startFont.setPixelSize(14);
    m_startBtn->titleLab()->setFont(startFont);
    m_startBtn->titleLab()->setStyleSheet(QStringLiteral("color: white;"));
    setStartTitle(false);
    ClickRecognizer::attach(m_startBtn, this, [this] { startClicked(); });

    m_centerLab = makeLabel(QString(), 14, Qt::red, this);
    m_centerLab->setWordWrap(true);

    m_scrollView = new RowListView(this);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->numberOfRows = [this] { return rowCount(); };
    m_scrollView->cellForRow = [this](int row, QWidget *reusable) { return cellForRow(row, reusable); };

    for (size_t i = 0; i < m_downImgs.size(); ++i) {
        m_downImgs[i] = new ImageView(QStringLiteral("down"), this);
        // The image lies over the right end of its pop-up, so clicks must pass through to the
        // pop-up below.
        m_downImgs[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_downImgs[i]->setAutoFillBackground(true);
        QPalette white = m_downImgs[i]->palette();
        white.setColor(QPalette::Window, Qt::white);
        m_downImgs[i]->setPalette(white);
    }
    m_currentChannelView = new CurrentChannelView(this);
    m_scrollToBottomBtn = new ImageView(QStringLiteral("translate_scroll_down"), this);
    m_scrollToBottomBtn->hide();
    ClickRecognizer::attach(m_scrollToBottomBtn, this, [this] { scrollToBottomAction(); });

    m_tipView = new LoadingView(this);
    m_tipView->hide();

    observeScrolling(true);
    layoutViews();
}

void SpeechFeaturePage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutViews();
}

// Places from the top down, then from the bottom up, and gives the list what is left between; so
// the option labels and the centre text must be placed before the list. QRect::right() and
// bottom() lie one inside the edge, hence the + 1 wherever a neighbour starts from them.
void SpeechFeaturePage::layoutViews() {
    const int w = width();
    const int h = height();
    m_bgView->setGeometry(0, 0, w, 40);
    m_titleLab->setGeometry(rowRect(40, 20, m_titleLab->sizeHint()));

    m_settingLab->setGeometry(QRect(QPoint(40, 50), m_settingLab->sizeHint()));
    const QSize timeSize = m_timeLab->sizeHint();
    m_timeLab->setGeometry(
        rowRect(w - 20 - timeSize.width(), m_settingLab->geometry().center().y(), timeSize));

    const QLabel *first = m_optionLabs[0];
    const int optionTop = m_settingLab->geometry().bottom() + 1 + 20;
    const int centreY = optionTop + first->sizeHint().height() / 2;
    int x = 40;
    for (size_t i = 0; i < m_popups.size(); ++i) {
        QLabel *label = m_optionLabs[i];
        label->setGeometry(rowRect(x, centreY, label->sizeHint()));
        // A label at 40 that is 50 wide has right() 89, so its pop-up starts at 100. With a width
        // of 120 that ends at 220; the next label then starts at 240, or the start button at 230
        // after the last pop-up.
        x = label->geometry().right() + 1 + 10;
        m_popups[i]->setGeometry(rowRect(x, centreY, QSize(m_popupWidths[i], 40)));
        const QRect popup = m_popups[i]->geometry();
        m_downImgs[i]->setGeometry(rowRect(popup.right() + 1 - 20, centreY, QSize(20, 15)));
        x = popup.right() + 1 + (i + 1 < m_popups.size() ? 20 : 10);
    }
    m_startBtn->setGeometry(rowRect(x, centreY, QSize(120, 40)));

    const int centerWidth = std::max(0, w - 40);
    // An empty text takes no height. On a page 600 high the list then ends at 570; a text 20 high
    // moves its end up to 550.
    const int centerHeight = m_centerLab->text().isEmpty() ? 0 : m_centerLab->heightForWidth(centerWidth);
    m_centerLab->setGeometry(20, h - 10 - centerHeight, centerWidth, centerHeight);

    const int listTop = m_optionLabs[0]->geometry().bottom() + 1 + 20;
    m_scrollView->setGeometry(20, listTop, centerWidth, std::max(0, m_centerLab->y() - 20 - listTop));
    m_currentChannelView->setGeometry(w - 15 - 200, h - 10 - 30, 200, 30);
    m_scrollToBottomBtn->setGeometry(w - 20 - 30, h - m_arrowBottom - 30, 30, 30);
    m_tipView->setGeometry(rect());
}

void SpeechFeaturePage::showLoading(const QString &text) {
    m_tipView->tipLab()->setText(text);
    m_tipView->setGeometry(rect());
    m_tipView->show();
    // The scroll arrow may have been raised since the last time, so the cover goes back on top of
    // its siblings.
    m_tipView->raise();
    m_tipView->progressLab()->startAnimation();
}

void SpeechFeaturePage::hideLoading() {
    m_tipView->progressLab()->stopAnimation();
    m_tipView->hide();
}

void SpeechFeaturePage::coverToggle(bool starting) {
    m_startBtn->titleLab()->setEnabled(false);
    showLoading(starting ? QStringLiteral("初始化中...") : QStringLiteral("结束保存中..."));
    // Each toggle takes a new number, and a timer acts only for the latest. If a second toggle
    // comes before the first timer fires, that timer holds 1 against 2 and returns, so the cover
    // stays for the second toggle's full time.
    const quint64 generation = ++m_toggleGeneration;
    mainQueue().after(kToggleOverlayMs, this, [this, generation] {
        if (generation != m_toggleGeneration)
            return;
        hideLoading();
        m_startBtn->titleLab()->setEnabled(true);
    });
}

void SpeechFeaturePage::setStartTitle(bool playing) {
    m_startBtn->titleLab()->setText(playing ? QStringLiteral("结束识别") : QStringLiteral("开始识别"));
    m_startBtn->titleLab()->setAlignment(Qt::AlignCenter);
}

void SpeechFeaturePage::showSpokenText(const QString &text) {
    m_centerLab->setText(text);
    // The height of this text sets the lower end of the list, so both are placed again.
    layoutViews();
}

// Connect each runner once: a second call for the same runner would handle its signals twice. Both
// connections end with the runner or the page, whichever goes first.
void SpeechFeaturePage::followRunner(SessionRunner &runner) {
    connect(&runner, &SessionRunner::captureStarted, this, &SpeechFeaturePage::captureStarted);
    // The engine ended by itself: the session ends as a stop click ends it (the button goes back
    // to idle, the clock stops, the rows are saved), and the page says why.
    connect(&runner, &SessionRunner::engineError, this, [this, active = &runner](const QString &message) {
        logPrint(QStringLiteral("引擎结束: ") + message);
        // An error from a runner that is no longer active is only logged, so it does not end a
        // session that has already stopped.
        if (!active->isActive())
            return;
        endSession();
        if (!message.isEmpty())
            m_session->tell(message);
    });
}

void SpeechFeaturePage::captureStarted() {
    timeStr = 0;
    logPrint(QStringLiteral("start"));
    fileName = m_session->fileName();
}

void SpeechFeaturePage::tickClock() {
    // Counts ticks instead of reading a clock, so the 60th tick shows "00:01:00". The new text can
    // be wider and the label is held at the right edge, so the page is laid out again.
    ++timeStr;
    m_timeLab->setText(LiveSessionRules::clockText(timeStr));
    layoutViews();
}

void SpeechFeaturePage::loadSizeChoice(const QString &key) {
    QComboBox *sizeBtn = m_popups[2];
    fillTitles(sizeBtn, sizeArr);
    sizeBtn->setCurrentIndex(0);
    if (UserDefaults::standard().contains(key)) {
        const int index =
            SpeechPageRules::storedIndex(int(UserDefaults::standard().integer(key)), int(sizeArr.size()), 0);
        // fillTitles() silenced only its own changes; a change of index here does reach the
        // handlers connected before.
        sizeBtn->setCurrentIndex(index);
        sizeFont = sizeArr.at(index);
    }
}

void SpeechFeaturePage::applySizeChoice(int index, const QString &key) {
    if (index < 0 || index >= sizeArr.size())
        return;
    UserDefaults::standard().setValue(key, index);
    sizeFont = sizeArr.at(index);
    m_scrollView->reloadData();
}

QFont SpeechFeaturePage::rowFont() const {
    QFont font = this->font();
    // The size is kept as text; toInt() gives 0 when it is no number, and QFont refuses a pixel
    // size of 0, so the page's own size remains.
    font.setPixelSize(sizeFont.toInt());
    return font;
}

void SpeechFeaturePage::requestLanguages(int isOriginal,
                                         std::function<void(const QList<LanguageListModel> &)> onList) {
    // The reply may come after the page is gone; the guarded pointer is then null and the reply is
    // dropped.
    QPointer<SpeechFeaturePage> self(this);
    const QVariantMap parameters{{QStringLiteral("type"), 4}, {QStringLiteral("isOriginal"), isOriginal}};
    FNetworkTool::shared().request(QStringLiteral("/api/language/getlist"), HttpMethod::GET, parameters,
                                   [self, onList = std::move(onList)](const FResult &result) {
                                       if (!self)
                                           return;
                                       // Scheduled before the success check, so that the loading
                                       // cover goes away after a failed request too.
                                       mainQueue().after(kListOverlayDelayMs, self,
                                                         [self] { self->hideLoading(); });
                                       if (!result.isSuccess())
                                           return;
                                       QList<LanguageListModel> list;
                                       for (const QJsonValue &item : result.result().toArray())
                                           list << LanguageListModel::fromReply(item);
                                       onList(list);
                                   });
}

void SpeechFeaturePage::fillLanguages(QComboBox *popup, const QList<LanguageListModel> &list,
                                      const std::optional<LanguageListModel> &stored,
                                      const QString &fallbackName) {
    QStringList names;
    // Names go in list order, so an index in the pop-up is also an index into the list.
    for (const LanguageListModel &language : list)
        names << language.name;
    fillTitles(popup, names);
    const std::optional<int> index =
        LiveLanguageRules::selectionIndex(stored, fallbackName, list, false, true);
    popup->setCurrentIndex(index.value_or(-1));
}

void SpeechFeaturePage::fillTitles(QComboBox *popup, const QStringList &titles) {
    // Clearing and filling move the current index, and without the blocker handlers could take
    // that for a choice by the user.
    const QSignalBlocker blocker(popup);
    popup->clear();
    popup->addItems(titles);
}

void SpeechFeaturePage::updateScrollToBottomButton() {
    // reloadAndScrollToEnd() moves the bar itself; reacting to that could start a reload inside
    // the reload.
    if (m_reloading)
        return;
    const int tableHeight = m_scrollView->widget() ? m_scrollView->widget()->height() : 0;
    const int visible = m_scrollView->viewport()->height();
    if (SpeechPageRules::showsScrollToBottom(tableHeight, visible, scrollMaxY(m_scrollView))) {
        m_scrollToBottomBtn->show();
        m_scrollToBottomBtn->raise();
    } else if (!m_scrollToBottomBtn->isHidden()) {
        m_scrollToBottomBtn->hide();
        // The user is back at the end. refreshRows() skipped its reloads while the arrow showed,
        // so rows that came in meanwhile are taken up now.
        reloadAndScrollToEnd();
    }
}

void SpeechFeaturePage::refreshRows() {
    mainQueue().async(this, [this] {
        // Checked when the queued task runs, not when it is queued, as the user may scroll in
        // between. While the arrow shows, the list stays where the user is reading. isHidden()
        // gives the arrow's own state even when the page is out of sight, which isVisible() would
        // not.
        if (m_scrollToBottomBtn->isHidden())
            reloadAndScrollToEnd();
    });
}

void SpeechFeaturePage::resetRows() {
    m_scrollToBottomBtn->hide();
    reloadAndScrollToEnd();
}

void SpeechFeaturePage::scrollToBottomAction() {
    mainQueue().async(this, [this] {
        m_scrollToBottomBtn->hide();
        reloadAndScrollToEnd();
    });
}

void SpeechFeaturePage::reloadAndScrollToEnd() {
    // Stays set through the setValue() at the end, whose valueChanged signal must not reach the
    // arrow logic, and is put back on leaving.
    const QScopedValueRollback<bool> reloading(m_reloading, true);
    m_scrollView->reloadData();
    if (QWidget *table = m_scrollView->widget()) {
        // Lay the rows out now, so that the end is known before scrolling to it.
        if (QLayout *layout = table->layout())
            layout->activate();
        // The scroll area renews its range in answer to this event; with the event still queued,
        // maximum() below could be that of the old rows.
        QCoreApplication::sendPostedEvents(table, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(m_scrollView, QEvent::LayoutRequest);
    }
    QScrollBar *bar = m_scrollView->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void SpeechFeaturePage::observeScrolling(bool on) {
    // Old connections go first, so calling this twice with true still leaves one handler per
    // signal.
    for (const QMetaObject::Connection &c : std::as_const(m_scrollObservers))
        disconnect(c);
    m_scrollObservers.clear();
    if (!on)
        return;
    QScrollBar *bar = m_scrollView->verticalScrollBar();
    m_scrollObservers << connect(bar, &QScrollBar::valueChanged, this,
                                 [this] { updateScrollToBottomButton(); });
    // Rows that grow while the user follows the end keep the end in sight; only the user's own
    // scrolling moves the list away from it.
    m_scrollObservers << connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
        // When the maximum grows from 500 to 560 while the arrow is hidden, the bar moves to 560;
        // otherwise it is left alone and the arrow is judged again.
        if (m_scrollToBottomBtn->isHidden())
            bar->setValue(bar->maximum());
        else
            updateScrollToBottomButton();
    });
}

void SpeechFeaturePage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The constructor has already connected, so the first show changes nothing. After a hide the
    // handlers are connected again, and the arrow is next judged when the list scrolls or its
    // range changes.
    if (m_scrollObservers.isEmpty())
        observeScrolling(true);
}

void SpeechFeaturePage::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    // A page out of sight stops following its list; the arrow keeps its last state.
    observeScrolling(false);
}
