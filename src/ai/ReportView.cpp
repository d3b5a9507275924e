/*
 * Shows the report form, checks the input and posts it with the stored answer it concerns.
 * Constructing the view builds the card and its tag buttons; show() then puts a dimmer and the
 * view over a host. Tapping a tag and typing fill the state that submitAction() checks before
 * submit() reads the answer from the database and sends the request. The reply comes back
 * asynchronously, and only a success takes the sheet away, through the same removeSheet() that
 * closing uses.
 */
#include "ai/ReportView.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ai/ScriptLiteral.h"
#include "ai/TagContainerView.h"
#include "core/FNetworkTool.h"
#include "uikit/PageHooks.h"
#include "history/GRDBDataManager.h"
#include "uikit/TipAlertView.h"

namespace {
// Returns a reference to a function-local static, so the setter below replaces the very function
// that submitAction() later calls.
std::function<void()> &beep() {
    static std::function<void()> b = [] { QApplication::beep(); };
    return b;
}

const char *kTagStyle =
    "QPushButton { border: 1px solid #A0A0A0; border-radius: 12px; background: transparent;"
    " color: #333333; font-size: 13px; padding: 0; }";
// The alpha of 38 out of 255 makes the green fill about 15 percent opaque.
const char *kTagSelectedStyle =
    "QPushButton { border: 1px solid #34C759; border-radius: 12px;"
    " background: rgba(52, 199, 89, 38); color: #34C759; font-size: 13px; padding: 0; }";
} // namespace

// An empty function brings the application beep back, so the stored function can be called without
// a check.
void ReportView::setBeepForTesting(std::function<void()> b) {
    beep() = b ? std::move(b) : [] { QApplication::beep(); };
}

ReportView::ReportView(GRDBDataManager *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store ? store : &GRDBDataManager::shared()) {
    setupViews();
    setupTags();
}

// Builds the widget tree once. The close button and the placeholder are in no layout;
// eventFilter() and the fixed move() below place them.
void ReportView::setupViews() {
    setAttribute(Qt::WA_TranslucentBackground);
    m_containerView = new QWidget(this);
    m_containerView->setObjectName(QStringLiteral("reportCard"));
    m_containerView->setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector keeps the white background and the rounded corners off the
    // card's child widgets.
    m_containerView->setStyleSheet(QStringLiteral("#reportCard { background: white; border-radius: 12px; }"));

    m_titleLabel = new QLabel(QStringLiteral("举报"), m_containerView);
    QFont titleFont;
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setAlignment(Qt::AlignCenter);

    m_closeButton = new QToolButton(m_containerView);
    m_closeButton->setText(QStringLiteral("✕"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setStyleSheet(QStringLiteral("QToolButton { border: none; color: #666666; }"));
    connect(m_closeButton, &QToolButton::clicked, this, &ReportView::closeAction);

    m_tagContainerView = new TagContainerView(m_containerView);
    connect(m_tagContainerView, &TagContainerView::tagTapped, this, &ReportView::tagTapped);

    auto *textBox = new QWidget(m_containerView);
    textBox->setObjectName(QStringLiteral("reasonBox"));
    textBox->setAttribute(Qt::WA_StyledBackground);
    textBox->setStyleSheet(QStringLiteral("#reasonBox { border: 1px solid #A0A0A0; border-radius: 8px; }"));
    textBox->setFixedHeight(100);
    m_textView = new QPlainTextEdit(textBox);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; font-size: 14px; }"));
    m_textView->document()->setDocumentMargin(8);
    auto *boxLayout = new QVBoxLayout(textBox);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    boxLayout->addWidget(m_textView);
    m_placeholderLabel = new QLabel(QStringLiteral("请输入你举报的原因，你可以描述你遇到的问题"), textBox);
    m_placeholderLabel->setWordWrap(true);
    m_placeholderLabel->setStyleSheet(QStringLiteral("color: #8E8E93; font-size: 12px;"));
    // The label lies over the editor; without this a click on the hint would not reach the text
    // field.
    m_placeholderLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholderLabel->move(11, 8);
    // No layout sizes the placeholder, so its wrapping width has to follow the resize events of
    // the box.
    textBox->installEventFilter(this);
    connect(m_textView, &QPlainTextEdit::textChanged, this,
            [this] { m_placeholderLabel->setVisible(m_textView->toPlainText().isEmpty()); });

    m_submitButton = new QPushButton(QStringLiteral("提交"), m_containerView);
    m_submitButton->setFixedHeight(36);
    m_submitButton->setCursor(Qt::PointingHandCursor);
    m_submitButton->setStyleSheet(QStringLiteral("QPushButton { background: #34C759; color: white; "
                                                 "font-size: 14px; border: none; border-radius: 6px; }"));
    connect(m_submitButton, &QPushButton::clicked, this, &ReportView::submitAction);

    auto *card = new QVBoxLayout(m_containerView);
    card->setContentsMargins(16, 16, 16, 16);
    card->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->addStretch();
    titleRow->addWidget(m_titleLabel);
    titleRow->addStretch();
    card->addLayout(titleRow);
    card->addSpacing(16);
    card->addWidget(m_tagContainerView);
    card->addSpacing(12);
    card->addWidget(textBox);
    card->addSpacing(16);
    auto *submitRow = new QHBoxLayout;
    submitRow->setContentsMargins(24, 0, 24, 0);
    submitRow->addWidget(m_submitButton);
    card->addLayout(submitRow);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 0, 8, 0);
    outer->addStretch();
    outer->addWidget(m_containerView);
    outer->addStretch();
}

bool ReportView::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Resize) {
        auto *box = static_cast<QWidget *>(watched);
        // Leaves 11 px on both sides of the label, matching its x position: a box 300 px wide
        // gives 278. The lower bound keeps a very narrow box from asking for a negative width.
        m_placeholderLabel->setFixedWidth(qMax(0, box->width() - 22));
        m_placeholderLabel->adjustSize();
    }
    // Puts the close button 12 px from the card's right edge and centres it on the title, which
    // starts below the 16 px card margin. With a card of 400 px and a button of 24 by 24, x is
    // 364; a title 20 px high gives y = 14.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        m_closeButton->move(m_containerView->width() - 12 - m_closeButton->width(),
                            16 + (m_titleLabel->height() - m_closeButton->height()) / 2);
    return QWidget::eventFilter(watched, event);
}

// layoutTags() must run first, since it creates the buttons that are styled here.
void ReportView::setupTags() {
    m_tagContainerView->layoutTags(kTags);
    for (QPushButton *b : m_tagContainerView->buttons())
        styleTag(b, false);
}

void ReportView::styleTag(QPushButton *button, bool selected) {
    button->setStyleSheet(QLatin1String(selected ? kTagSelectedStyle : kTagStyle));
}

// Hides QWidget::show(), hence the qualified call below. The dimmer is created before the view is
// raised, so the card ends up above it. A null host leaves everything as it was.
void ReportView::show(QWidget *host) {
    if (!host)
        return;
    m_maskView = new QWidget(host);
    m_maskView->setAttribute(Qt::WA_StyledBackground);
    m_maskView->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 89);"));
    m_maskView->setGeometry(host->rect());
    m_maskView->show();
    // setParent() hides a widget, so the view has to be shown after it. From here on the host owns
    // the view, as it does the dimmer.
    setParent(host);
    setGeometry(host->rect());
    QWidget::show();
    raise();
    m_containerView->installEventFilter(this);
    m_closeButton->raise();
}

// Clears every button before marking one, which keeps the choice exclusive; tapping the chosen tag
// again leaves it chosen. The button's text itself becomes the label that is sent.
void ReportView::tagTapped(QPushButton *button) {
    for (QPushButton *b : m_tagContainerView->buttons())
        styleTag(b, false);
    styleTag(button, true);
    m_selectedTag = button->text();
}

void ReportView::submitAction() {
    const QString text = m_textView->toPlainText();
    if (!m_selectedTag || text.isEmpty()) {
        // The first call fetches the stored function, the second runs it.
        beep()();
        return;
    }
    // Runs before the request is made, whatever its outcome. reportDbId is read only afterwards,
    // so the callback can still set it.
    if (onSubmit)
        onSubmit(*m_selectedTag, text);
    submit(reportDbId);
}

// Posts the stored answer of the given row. Without a queue, after a failed read or for a row that
// does not exist, it returns silently: nothing is sent and the sheet stays open.
void ReportView::submit(qint64 rowId) {
    DatabaseQueue *q = m_store->dbQueue();
    if (!q)
        return;
    const auto row =
        q->read([rowId](SqliteConnection &db) { return GRDBDataManager::fetchChatMessage(db, rowId); });
    if (!row.ok() || !row.value())
        return;
    // Only the stored answer is escaped; the description goes out as typed. The label is empty
    // when submit() is called directly with no tag chosen.
    const QVariantMap body{{"content", jsEscapeLiteral(row.value()->responseText)},
                           {"label", m_selectedTag.value_or(QString())},
                           {"description", m_textView->toPlainText()}};
    // The user may close the sheet while the request is running; the guarded pointer is then null
    // and the reply is dropped.
    QPointer<ReportView> self(this);
    FNetworkTool::shared().request(QStringLiteral("/api/Ai/Tipoff"), HttpMethod::POST, body,
                                   [self](const FResult &result) {
                                       if (self)
                                           self->handleReportReply(result.isSuccess());
                                   });
}

// The tip is laid over the main content view, so it outlives the sheet. After a failure the sheet
// stays with its tag and text, ready for another submit. With no host there is neither a tip nor a
// removal.
void ReportView::handleReportReply(bool success) {
    const auto &hook = PageHooks::shared().mainContentView;
    QWidget *host = hook ? hook() : nullptr;
    if (!host)
        return;
    if (success) {
        TipAlertView::shared().showTip(host, QStringLiteral("举报成功"), QStringLiteral("确定"));
        removeSheet();
    } else {
        TipAlertView::shared().showTip(host, QStringLiteral("举报失败"), QStringLiteral("确定"));
    }
}

// onClose runs while the sheet still exists; a successful report removes the sheet without calling
// it.
void ReportView::closeAction() {
    if (onClose)
        onClose();
    removeSheet();
}

// Deletion is deferred because this can run inside a click of the sheet's own close button; hide()
// makes the sheet vanish at once. The dimmer is the host's child, not the sheet's, so it needs its
// own deletion.
void ReportView::removeSheet() {
    if (m_maskView)
        m_maskView->deleteLater();
    hide();
    deleteLater();
}
