/*
 * Joins a web page that shows the AI conversation with a native input bar that takes the question.
 * A question goes from the text box to the view model, which streams the answer, and also to the
 * page as a script call; answer pieces, completion and errors come back through callbacks that run
 * further scripts. In the other direction the page posts string messages, which are checked here
 * before they open a report, copy an answer or open an address. Stored history is put in after the
 * page has loaded, unless a question was sent first.
 */
#include "ai/AIWebViewController.h"

#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>

#include "ai/AIStreamViewModel.h"
#include "ai/AIWarningAlert.h"
#include "ai/ReportView.h"
#include "ai/ScriptLiteral.h"
#include "platform/log/LogPrint.h"
#include "history/GRDBDataManager.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/web/WebShell.h"

namespace {

// window.Android for the page: each call posts its argument unchanged to the message handler of
// the same name. Frames other than the main one have no handlers, so their calls go nowhere.
const char *kAndroidScript = R"JS((function () {
  if (window.Android) return;
  function post(name) {
    return function (value) {
      try { window.webkit.messageHandlers[name].postMessage(value); } catch (e) {}
    };
  }
  window.Android = Object.freeze({
    reportMessage: post("reportMessage"),
    copyMessage: post("copyMessage"),
    openUrl: post("openUrl")
  });
})();)JS";

// Both parts must match: qrc:/web/index.html passes, while an https address with the same path
// fails on its scheme.
bool isOurPage(const QUrl &url) {
    return url.scheme() == QLatin1String("qrc") && url.path().startsWith(QLatin1String("/web/"));
}

bool hasLoginToken() {
    const QJsonValue token = UserDefaults::standard().value(QStringLiteral("login_token"));
    return !token.isUndefined() && !token.isNull();
}

} // namespace

// The view model is created before setupView runs, because the signal and callback wiring there
// needs it. A null store selects the shared database manager.
AIWebViewController::AIWebViewController(GRDBDataManager *store, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(new AIStreamViewModel(store ? *store : GRDBDataManager::shared(), this)) {
    setupView();
}

AIWebViewController::~AIWebViewController() = default;

QString AIWebViewController::jsEscape(const QString &text) {
    return jsEscapeLiteral(text);
}

// The pattern rejects empty text, fractions and inner spaces, and toLongLong then rejects what
// does not fit. "42" gives 42 and "-7" gives -7, while "9223372036854775808" matches the pattern
// but is one past the largest value, so ok is false and nothing is returned.
std::optional<qint64> AIWebViewController::decimalId(const QString &text) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The order matters. installBridge creates the web view and registers handlers, script and
// navigation rule before loadPage starts a load, so the first document already has them.
// buildInputBar creates the send button that bindViewModel relabels.
void AIWebViewController::setupView() {
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("AIWebViewController { background: white; }"));
    installBridge();
    buildInputBar();
    loadPage();
    bindViewModel();
}

void AIWebViewController::installBridge() {
    m_webView = new WebShell(this);
    // The handlers are held by the web view, so they capture a QPointer, which turns null when
    // this widget is destroyed, rather than a bare this.
    QPointer<AIWebViewController> self(this);
    for (const char *name : {"reportMessage", "copyMessage", "openUrl"}) {
        m_webView->addScriptMessageHandler(QLatin1String(name), [self](const WebScriptMessage &m) {
            if (self)
                self->handleScriptMessage(m);
        });
    }
    m_webView->addUserScript(QLatin1String(kAndroidScript), WebShell::InjectionTime::documentCreation, false);
    // The page stays our own: other addresses never load in it. A link the user clicks in it
    // opens in the browser when it is a web address.
    m_webView->setNavigationDecider([](const WebShell::NavigationAction &a) {
        if (isOurPage(a.url))
            return WebShell::NavigationPolicy::allow;
        if (a.isMainFrame && a.type == WebShell::NavigationType::linkClicked)
            WebShell::openExternally(a.url);
        // A clicked link that was just handed to the browser also ends here, so the chat page is
        // not replaced by it.
        return WebShell::NavigationPolicy::cancel;
    });
    connect(m_webView, &WebShell::loadFinished, this, [this](bool) { webViewDidFinishNavigation(); });
}

void AIWebViewController::buildInputBar() {
    m_inputBar = new QWidget(this);
    m_inputBar->setObjectName(QStringLiteral("aiInputBar"));
    m_inputBar->setAttribute(Qt::WA_StyledBackground);
    m_inputBar->setStyleSheet(
        QStringLiteral("#aiInputBar { background: white; border: 1px solid #D9D9D9; border-radius: 24px; }"));

    m_textView = new QPlainTextEdit(m_inputBar);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: black; "
                                             "selection-color: black; font-size: 14px; }"));
    m_textView->document()->setDocumentMargin(6);
    m_textView->setTabChangesFocus(true);
    // The slot uses m_placeholderLabel, which is created just below, so the text must not be
    // changed between the two.
    connect(m_textView, &QPlainTextEdit::textChanged, this, [this] {
        m_placeholderLabel->setVisible(m_textView->toPlainText().isEmpty());
        m_textView->verticalScrollBar()->setValue(m_textView->verticalScrollBar()->maximum());
    });

    m_placeholderLabel = new QLabel(QStringLiteral("请输入您要发送的信息"), m_inputBar);
    m_placeholderLabel->setStyleSheet(
        QStringLiteral("color: #8E8E93; font-size: 13px; background: transparent;"));
    // The label lies over the text box; letting mouse events through means a click on the hint
    // lands in the box.
    m_placeholderLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_sendButton = new QPushButton(kSendText, m_inputBar);
    m_sendButton->setCursor(Qt::PointingHandCursor);
    m_sendButton->setFixedWidth(60);
    // While an answer streams the button stops it; the next question waits in the box.
    connect(m_sendButton, &QPushButton::clicked, this, [this] {
        if (m_viewModel->isAnswering())
            m_viewModel->stopAnswer();
        else
            sendMessage();
    });
    // Presses on the bar's own surface, outside the text box and button, are caught in eventFilter
    // to move the focus.
    m_inputBar->installEventFilter(this);
}

void AIWebViewController::loadPage() {
    if (!QFile::exists(QStringLiteral(":/web/index.html"))) {
        logPrint(QStringLiteral("❌ index.html not found"));
        return;
    }
    m_webView->load(kPageUrl);
}

void AIWebViewController::bindViewModel() {
    connect(m_viewModel, &AIStreamViewModel::answeringChanged, this, [this](bool answering) {
        m_sendButton->setText(answering ? kStopText : kSendText);
    });
    QPointer<AIWebViewController> self(this);
    // Both pieces are placed inside quoted script literals, where a raw quote or line break would
    // end the literal early, so each goes through jsEscape.
    m_viewModel->didStreamTextBack = [self](const QString &settledHtml, const QString &openHtml) {
        if (self)
            self->runScript(QStringLiteral("receiveMessage('") + jsEscape(settledHtml) +
                            QStringLiteral("','") + jsEscape(openHtml) + QStringLiteral("')"));
    };
    m_viewModel->didStreamModelEndBack = [self](const AIStreamModel &turn) {
        if (self)
            self->runScript(QStringLiteral("handleReceiveComplete({ id: '%1' })").arg(turn.id));
    };
    m_viewModel->onError = [self](const QString &text) {
        if (!self)
            return;
        // The page is told first because showAlert blocks until the box is dismissed. This widget
        // may be gone by then, so nothing after the alert may touch it.
        self->runScript(QStringLiteral("handleReceiveError()"));
        showAlert(text, QString(), std::nullopt, AIWarningAlert::Style::warning);
    };
}

// m_webView is a QPointer, so a script requested after the shell was deleted is dropped.
void AIWebViewController::runScript(const QString &script) {
    if (m_webView)
        m_webView->evaluateJavaScript(script);
}

void AIWebViewController::webViewDidFinishNavigation() {
    // Signing out may delete this page (and its view model) while the record loads: the load
    // keeps what it reads from, and its result is dropped when the page is gone.
    m_viewModel->loadRecord(this, [this](const QString &record) { loadRecord(record); });
}

void AIWebViewController::loadRecord(const QString &record) {
    // A record that arrives after the first question is dropped, so old history is not loaded into
    // a conversation already under way. recordLoaded is not emitted in that case.
    if (m_hasSentMessage || !m_webView)
        return;
    QPointer<AIWebViewController> self(this);
    // The record is JSON from our own database: an array literal, not a string to escape. The
    // wrapper reports a script error as text.
    const QString script = QStringLiteral("(function(){try{loadRecord(") + record +
                           QStringLiteral(");return '';}catch(e){return String(e);}})()");
    // An empty result means success. recordLoaded follows a script error as well, so waiting for
    // the signal does not depend on the page accepting the record.
    m_webView->evaluateJavaScript(script, [self](const QVariant &result) {
        const QString error = result.toString();
        if (error.isEmpty())
            logPrint(QStringLiteral("✅ loadRecord 执行成功"));
        else
            logPrint(QStringLiteral("❌ loadRecord JS 执行失败:") + error);
        if (self)
            Q_EMIT self->recordLoaded();
    });
}

// The box is cleared only once all checks have passed, so a question refused for a running answer
// or a missing token stays there to be sent later.
void AIWebViewController::sendMessage() {
    const QString text = m_textView->toPlainText();
    if (text.isEmpty() || m_viewModel->isAnswering())
        return;
    if (!hasLoginToken()) {
        if (logoutBlock)
            logoutBlock();
        return;
    }
    m_textView->clear();
    m_placeholderLabel->show();
    // Set before the turn starts, so that a record still being read from the database is ignored
    // by loadRecord.
    m_hasSentMessage = true;
    m_viewModel->send(text);
    runScript(QStringLiteral("sendMessage('") + jsEscape(text) + QStringLiteral("')"));
}

// The names compared here must stay equal to those registered in installBridge and posted by the
// injected script. A body that is not a string, or an unknown name, is ignored.
void AIWebViewController::handleScriptMessage(const WebScriptMessage &message) {
    if (!message.body.isString())
        return;
    const QString body = message.body.toString();
    if (message.name == QLatin1String("reportMessage")) {
        const auto id = decimalId(body);
        // The number comes from the page, so it must parse and also belong to a stored turn before
        // a report is opened for it.
        if (!id || !m_viewModel->hasStoredTurn(*id)) {
            // Cutting the text to 40 characters bounds the log line however long the posted value
            // is.
            logPrint(QStringLiteral("reportMessage refused: no stored answer ") + body.left(40));
            return;
        }
        auto *report = new ReportView(&m_viewModel->store());
        report->reportDbId = *id;
        report->show(this);
    } else if (message.name == QLatin1String("copyMessage")) {
        if (const auto id = decimalId(body))
            m_viewModel->copyAnswer(*id);
    } else if (message.name == QLatin1String("openUrl")) {
        // Only our own page may ask, and only web addresses leave the application.
        const QUrl url(body, QUrl::StrictMode);
        // StrictMode leaves a malformed address invalid instead of repairing it, so it is stopped
        // by isValid.
        if (url.isValid() && isOurPage(message.pageUrl))
            WebShell::openExternally(url);
    }
}

// Resets the page, the session number and the stored messages together. Without a database queue
// the deletion is skipped, but the first two still take place.
void AIWebViewController::clearHistory() {
    runScript(QStringLiteral("clearHistory()"));
    m_viewModel->sessionId = 0;
    if (DatabaseQueue *q = m_viewModel->store().dbQueue())
        q->write([](SqliteConnection &db) { return GRDBDataManager::deleteAllChatMessages(db); });
}

// Everything is placed by hand from the widget's size. At 800 by 600 the bar gets y = 600 - 10 -
// 56 = 534 and width 780, and the page fills the 534 above it. The button then starts at 780 - 12
// - 60 = 708, leaving 708 - 8 - 12 = 688 for the text box. qMax keeps sizes from going negative in
// a very small window.
void AIWebViewController::layoutViews() {
    const int w = width();
    const int h = height();
    m_inputBar->setGeometry(10, h - 10 - kInputBarHeight, qMax(0, w - 20), kInputBarHeight);
    if (m_webView)
        m_webView->setGeometry(0, 0, w, qMax(0, m_inputBar->y()));
    const int barW = m_inputBar->width();
    const int sendH = m_sendButton->sizeHint().height();
    m_sendButton->setGeometry(barW - 12 - 60, (kInputBarHeight - sendH) / 2, 60, sendH);
    const int textX = 12;
    const int textW = qMax(0, m_sendButton->x() - 8 - textX);
    m_textView->setGeometry(textX, (kInputBarHeight - 36) / 2, textW, 36);
    m_placeholderLabel->adjustSize();
    // The hint is centred 3 pixels above the middle of the text box. The box spans 10 to 45, so
    // its centre is 27, and a label 18 high gets y = 27 - 3 - 9 = 15.
    m_placeholderLabel->move(textX + 12,
                             m_textView->geometry().center().y() - 3 - m_placeholderLabel->height() / 2);
}

void AIWebViewController::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutViews();
}

void AIWebViewController::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    layoutViews();
    m_textView->setFocus();
}

void AIWebViewController::mousePressEvent(QMouseEvent *event) {
    m_textView->setFocus();
    QWidget::mousePressEvent(event);
}

// The press is observed, not consumed: the base result is returned, so the bar still receives the
// event.
bool AIWebViewController::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_inputBar && event->type() == QEvent::MouseButtonPress)
        m_textView->setFocus();
    return QWidget::eventFilter(watched, event);
}
