/*
 * Builds the QR card once and maps each sign-in state onto its page, overlay, texts and refresh
 * button. A page gets its own web view, whose navigations, new windows and load signals pass one
 * gate; a redirect to the target or a failed load closes that gate and posts a report to the owner
 * for a later turn. Three members decide what still counts: isStopped for the panel,
 * m_navigationBlocked for the page and m_generation for reports already posted. stopPage() resets
 * the page side of these, so it has to run before a new page is set up.
 */
#include "signin/WechatLoginView.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include "uikit/ProgressIndicator.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {

constexpr int kPanelWidth = 420;
constexpr int kPanelHeight = 500;
constexpr int kInset = 20;
constexpr int kTitleTop = 20;
constexpr int kTitleHeight = 26;
constexpr int kPageTop = kTitleTop + kTitleHeight + 10;
// The page starts at 20 + 26 + 10 = 56 and is 500 - 56 - 90 = 354 high; the 90 below it hold the
// instruction line and the refresh button.
constexpr int kPageHeight = kPanelHeight - kPageTop - 90;
constexpr int kPageWidth = kPanelWidth - 2 * kInset;

const QString kRefreshTitle = QStringLiteral("刷新二维码");
const QString kRetryTitle = QStringLiteral("重新获取二维码");
const QString kScanInstruction = QStringLiteral("请使用微信扫一扫登录");
const QString kWaitInstruction = QStringLiteral("请稍候");

// What a web view the panel has let go still meets: every navigation is refused, new windows
// go nowhere, and none of its events reach the panel. It is stopped and goes away.
void letGo(WebShell *view, QObject *panel) {
    // The handlers are replaced before stop(), so whatever stopping sets off already meets the
    // refusing ones.
    view->setNavigationDecider([](const WebShell::NavigationAction &) { return WebShell::NavigationPolicy::cancel; });
    view->setNewWindowHandler([](const QUrl &) {});
    QObject::disconnect(view, nullptr, panel, nullptr);
    view->stop();
    view->hide();
    // Deleted from the event loop, because this can run while the view is still handling an event,
    // for instance Esc pressed inside the page.
    view->deleteLater();
}

} // namespace

WechatLoginView::WechatLoginView(QWidget *parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Alpha 77 of 255 is about 30 percent black: the sign-in page stays visible, dimmed, around
    // the card.
    ViewLayer::of(this)->setBackgroundColor(QColor(0, 0, 0, 77));
    buildViews();
    // One timer serves every page: loadAuthorization() starts it, and a finished, failed, captured
    // or dropped page stops it.
    m_pageTimeout.setSingleShot(true);
    m_pageTimeout.setInterval(kPageTimeoutMs);
    connect(&m_pageTimeout, &QTimer::timeout, this, [this] {
        // A page that has not loaded within the time fails as a load that failed.
        if (WebShell *view = m_webView) {
            // Should stop() itself signal a failure, that first call closes the gate and the one
            // below returns at once, so a single report goes out.
            view->stop();
            handleNavigationFailure(view);
        }
    });
    // Esc closes the panel also while the page has the keyboard.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &WechatLoginView::closeByUser);
}

WechatLoginView::~WechatLoginView() {
    // Lets the view go while the panel is still whole; later, when QWidget deletes the children,
    // no signal of the view can reach a half-destroyed panel.
    isStopped = true;
    stopPage();
}

void WechatLoginView::buildViews() {
    m_panel = new QWidget(this);
    ViewLayer::of(m_panel)->setBackgroundColor(Qt::white);
    ViewLayer::of(m_panel)->setCornerRadius(12);
    m_panel->setFixedSize(kPanelWidth, kPanelHeight);

    m_titleLabel = ViewStyle::makeLabel(m_panel, QStringLiteral("微信登录"), 19, Qt::black, Qt::AlignLeft | Qt::AlignVCenter,
                                        false);
    m_titleLabel->setFont(ViewStyle::font(19, QFont::Medium));
    // The width is 420 - 40 - 64 - 16 = 300, so the title ends at 320, 20 short of the close
    // button at 340.
    m_titleLabel->setGeometry(kInset, kTitleTop, kPanelWidth - 2 * kInset - 64 - 16, kTitleHeight);

    m_closeButton = new QPushButton(QStringLiteral("关闭"), m_panel);
    // Centred on the title: 20 + 13 - 16 = 17, and 17 + 16 = 33 is the middle of both.
    m_closeButton->setGeometry(kPanelWidth - 16 - 64, kTitleTop + kTitleHeight / 2 - 16, 64, 32);
    connect(m_closeButton, &QPushButton::clicked, this, &WechatLoginView::closeByUser);

    m_pageContainer = new QWidget(m_panel);
    ViewLayer::of(m_pageContainer)->setBackgroundColor(Qt::white);
    m_pageContainer->setGeometry(kInset, kPageTop, kPageWidth, kPageHeight);

    // A sibling of the web view inside the page container and of the same size: raised and opaque,
    // it hides the page completely while a status is shown.
    m_statusOverlay = new QWidget(m_pageContainer);
    ViewLayer::of(m_statusOverlay)->setBackgroundColor(Qt::white);
    m_statusOverlay->setGeometry(0, 0, kPageWidth, kPageHeight);

    m_loadingIndicator = new ProgressIndicator(m_statusOverlay);
    m_loadingIndicator->setGeometry(kPageWidth / 2 - 15, kPageHeight / 2 - 34 - 15, 30, 30);
    m_loadingIndicator->hide();

    m_statusLabel = ViewStyle::makeLabel(m_statusOverlay, QString(), 14, Qt::black, Qt::AlignCenter, true);
    m_statusLabel->setGeometry(24, kPageHeight / 2 + 10 - 30, kPageWidth - 48, 60);

    // 56 + 354 + 8 = 418 for the instruction; the button then runs from 446 to 478, leaving 22 to
    // the card's lower edge.
    const int instructionTop = kPageTop + kPageHeight + 8;
    m_instructionLabel =
        ViewStyle::makeLabel(m_panel, kScanInstruction, 13, Qt::darkGray, Qt::AlignCenter, false);
    m_instructionLabel->setGeometry(kInset, instructionTop, kPageWidth, 20);

    m_refreshButton = new QPushButton(kRefreshTitle, m_panel);
    m_refreshButton->setGeometry(kPanelWidth / 2 - 75, instructionTop + 20 + 8, 150, 32);
    connect(m_refreshButton, &QPushButton::clicked, this, &WechatLoginView::refreshClicked);
}

void WechatLoginView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Only the card moves, its contents keep their places. A panel narrower than the card gives a
    // negative offset, (400 - 420) / 2 = -10, which crops both sides equally.
    m_panel->move((width() - kPanelWidth) / 2, (height() - kPanelHeight) / 2);
}

void WechatLoginView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Takes the keyboard from the form below, so that keys typed while the panel is up arrive
    // here.
    setFocus(Qt::OtherFocusReason);
}

void WechatLoginView::mousePressEvent(QMouseEvent *event) {
    // Clicks stop here: the sign-in form below never sees them.
    event->accept();
}

// Accepts every key, not just Esc, since QWidget would otherwise pass an unhandled one on to the
// parent.
void WechatLoginView::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape)
        closeByUser();
    event->accept();
}

void WechatLoginView::render(const WechatLoginState &state) {
    using Kind = WechatLoginState::Kind;
    // Rendering waitingForScan again loads the page again, as loadAuthorization() builds a new
    // view each time. Once the panel is stopped, only loadingPage or a new page clears isStopped;
    // failed, loggingIn and completed leave it alone.
    switch (state.kind) {
    case Kind::waitingForScan:
        if (state.authorization)
            loadAuthorization(*state.authorization);
        m_refreshButton->setEnabled(true);
        m_refreshButton->setText(kRefreshTitle);
        m_instructionLabel->setText(kScanInstruction);
        break;
    case Kind::failed:
        stopPage();
        m_refreshButton->setEnabled(true);
        m_refreshButton->setText(kRetryTitle);
        showOverlay(state.message, false);
        m_instructionLabel->setText(QStringLiteral("请重新获取二维码后再试"));
        break;
    case Kind::loadingPage:
        stopPage();
        isStopped = false;
        m_refreshButton->setEnabled(false);
        m_refreshButton->setText(kRefreshTitle);
        showOverlay(QStringLiteral("正在获取二维码…"), true);
        m_instructionLabel->setText(kWaitInstruction);
        break;
    case Kind::loggingIn:
        stopPage();
        m_refreshButton->setEnabled(false);
        showOverlay(QStringLiteral("扫码成功，正在登录…"), true);
        m_instructionLabel->setText(kWaitInstruction);
        break;
    case Kind::completed:
        stopPage();
        m_refreshButton->setEnabled(false);
        showOverlay(QStringLiteral("登录成功"), false);
        m_instructionLabel->setText(QStringLiteral("正在进入应用"));
        break;
    case Kind::cancelled:
        // The overlay text and the buttons keep their last look; just the page and the spinner
        // end.
        isStopped = true;
        stopPage();
        setSpinning(false);
        break;
    }
}

void WechatLoginView::showOverlay(const QString &status, bool spinning) {
    m_statusOverlay->show();
    m_statusOverlay->raise();
    m_statusLabel->setText(status);
    setSpinning(spinning);
}

void WechatLoginView::setSpinning(bool spinning) {
    if (spinning)
        m_loadingIndicator->startAnimation();
    else
        m_loadingIndicator->stopAnimation();
    m_loadingIndicator->setVisible(spinning);
}

void WechatLoginView::stopPage() {
    // A new generation makes reports already posted by the old page fail the comparison in
    // reportLater(). This happens even when there is no web view.
    m_generation = QUuid::createUuid();
    m_navigationBlocked = true;
    m_authorization.reset();
    m_pageTimeout.stop();
    if (WebShell *view = m_webView.data()) {
        // Cleared before letGo(), so an event raised by stopping the view no longer finds it
        // current.
        m_webView = nullptr;
        letGo(view, this);
    }
}

void WechatLoginView::loadAuthorization(const WechatAuthorization &authorization) {
    // Must come first: it blocks navigation and drops the authorization, both of which are set
    // afresh below.
    stopPage();
    isStopped = false;
    m_navigationBlocked = false;
    m_authorization = authorization;

    auto *view = new WebShell(m_pageContainer, WebShell::Storage::ephemeral);
    m_webView = view;
    // The handlers live in the web view, which can outlast the panel's interest in it, hence the
    // guarded pointer.
    QPointer<WechatLoginView> self(this);
    view->setNavigationDecider([self, view](const WebShell::NavigationAction &action) {
        if (!self || !self->passesGate(view))
            return WebShell::NavigationPolicy::cancel;
        // Only a main frame navigation can be the redirect; one inside an embedded frame just has
        // to pass the gate.
        if (action.isMainFrame && self->captureCallback(view, action.url))
            return WebShell::NavigationPolicy::cancel;
        return WebShell::NavigationPolicy::allow;
    });
    view->setNewWindowHandler([self, view](const QUrl &address) {
        if (!self || !self->passesGate(view) || self->captureCallback(view, address))
            return;
        // A page that wants a new window gets the address in its own view; on the next turn,
        // out of the engine's handling of the request.
        QPointer<WebShell> target(view);
        // The gate is tested again on that turn, because the page may have ended or been replaced
        // in between.
        QTimer::singleShot(0, self, [self, target, address] {
            if (self && target && self->passesGate(target))
                target->load(address);
        });
    });
    connect(view, &WebShell::loadFinished, this, [this, view](bool ok) { pageFinished(view, ok); });
    connect(view, &WebShell::loadFailed, this, [this, view](const WebShell::LoadFailure &) {
        handleNavigationFailure(view);
    });
    connect(view, &WebShell::renderProcessTerminated, this, [this, view] { handleNavigationFailure(view); });

    view->setGeometry(0, 0, kPageWidth, kPageHeight);
    view->show();
    view->stackUnder(m_statusOverlay);
    showOverlay(QStringLiteral("二维码加载中…"), true);
    // Started before load(), so that even a load failing at once finds the timer running and stops
    // it.
    m_pageTimeout.start();
    view->load(authorization.url);
}

bool WechatLoginView::passesGate(const WebShell *source) const {
    // A null source fails too. Comparing with m_webView shuts out views of earlier pages, and the
    // two flags shut out the current one once the panel is stopped or the page has ended.
    return source && source == m_webView && !isStopped && !m_navigationBlocked;
}

bool WechatLoginView::captureCallback(WebShell *source, const QUrl &address) {
    if (!m_authorization || !m_authorization->matchesCallback(address))
        return false;
    // Closed before anything else, so a second redirect or a load failure that follows cannot
    // produce another report.
    m_navigationBlocked = true;
    m_pageTimeout.stop();
    m_refreshButton->setEnabled(false);
    // Read now, since stopPage() may have dropped m_authorization before the report runs.
    const std::optional<QString> code = m_authorization->extractCode(address);
    // The engine is in the middle of deciding on this navigation: the views stop on the next turn.
    QPointer<WebShell> event(source);
    QPointer<WebShell> current(m_webView);
    QTimer::singleShot(0, this, [event, current] {
        if (event)
            event->stop();
        if (current && current != event)
            current->stop();
    });
    reportLater([this, code] {
        // An address that matches but yields no code counts as a failed authorisation, with its
        // own message rather than the one for a failed load.
        if (code) {
            if (onCodeReceived)
                onCodeReceived(*code);
        } else if (onPageFailure) {
            onPageFailure(callbackFailure());
        }
    });
    return true;
}

void WechatLoginView::pageFinished(WebShell *source, bool ok) {
    // A load that finished badly changes nothing here: the overlay stays and the timer runs on
    // until loadFailed or the timeout ends the page.
    if (!ok || !passesGate(source))
        return;
    m_pageTimeout.stop();
    setSpinning(false);
    m_statusOverlay->hide();
}

void WechatLoginView::handleNavigationFailure(WebShell *source) {
    if (!passesGate(source))
        return;
    // The first failure wins. The overlay shows it at once while the owner hears of it on a later
    // turn; the view itself stays until stopPage().
    m_navigationBlocked = true;
    m_pageTimeout.stop();
    showOverlay(pageLoadFailure(), false);
    reportLater([this] {
        if (onPageFailure)
            onPageFailure(pageLoadFailure());
    });
}

void WechatLoginView::reportLater(std::function<void()> report) {
    // Taken at the call and compared on the later turn. If a failure is posted under generation A
    // and the user refreshes first, stopPage() has moved on to B and the report is dropped.
    const QUuid generation = m_generation;
    QPointer<WechatLoginView> self(this);
    QTimer::singleShot(0, this, [self, generation, report] {
        if (self && !self->isStopped && self->m_generation == generation)
            report();
    });
}

void WechatLoginView::closeByUser() {
    // Everything is stopped before onClose, and no member is touched after it, so the owner may
    // tear the panel down there.
    isStopped = true;
    stopPage();
    setSpinning(false);
    if (onClose)
        onClose();
}

void WechatLoginView::refreshClicked() {
    if (!m_refreshButton->isEnabled())
        return;
    // Rendered before onRefresh: the button is disabled against a second click, and a state the
    // owner publishes from within the callback is not overwritten afterwards.
    render(WechatLoginState::loadingPage());
    if (onRefresh)
        onRefresh();
}
