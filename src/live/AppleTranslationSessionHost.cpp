/*
 * Obtains an on-device translation session through a tiny view mounted in the caller's container
 * and answers the caller once. prepare() lowers a floating window, stores the continuation and
 * starts the view's task; the view's answer comes back through a delayed step on the main queue. A
 * non-empty m_continuation marks a pending request, and whoever answers it takes it out first.
 * cleanup() undoes all of this and also runs at the start of prepare() and in the destructor.
 */
#include "live/AppleTranslationSessionHost.h"

#include "platform/dispatch/MainQueue.h"
#include "speech/AppleLiveTranslationError.h"
#include "live/AppleTranslationSessionView.h"

namespace {
// The engine's answer reaches the caller this much later, after its dialog has gone.
constexpr int kSettleMs = 200;
} // namespace

AppleTranslationSessionHost::AppleTranslationSessionHost(std::shared_ptr<TranslationEngine> engine,
                                                         QObject *parent)
    : TranslationSessionHost(parent)
    , m_engine(std::move(engine)) {}

AppleTranslationSessionHost::~AppleTranslationSessionHost() {
    // Dropped before cleanup(), which would otherwise call it with a cancellation while the host
    // is being destroyed.
    m_continuation = nullptr;
    cleanup();
}

int AppleTranslationSessionHost::windowLevel(const QWidget *window) {
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? kFloatingWindowLevel
                                                                    : kNormalWindowLevel;
}

void AppleTranslationSessionHost::setWindowLevel(QWidget *window, int level) {
    // Only the on-top hint is kept on the window, so any level above 0 reads back from
    // windowLevel() as 3.
    const bool onTop = level > kNormalWindowLevel;
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Read before the flag changes, because the change itself hides the window and a window that
    // was hidden must stay hidden.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        window->show(); // changing the flags hides a window
}

void AppleTranslationSessionHost::prepare(const QString &source, const QString &target, QObject *containerObject,
                                          Continuation done) {
    // Has to run before the new continuation is stored, or it would cancel the request that is
    // just starting.
    cleanup();
    QWidget *container = qobject_cast<QWidget *>(containerObject);

    // A view is in a window once its top-level widget has a native window.
    QWidget *window = container ? container->window() : nullptr;
    if (window && window->windowHandle()) {
        // The window and its level are remembered even when nothing is lowered; restoring an
        // unchanged level returns early in setWindowLevel().
        m_presentationWindow = window;
        m_presentationWindowLevel = windowLevel(window);
        if (*m_presentationWindowLevel > kNormalWindowLevel)
            setWindowLevel(window, kNormalWindowLevel);
    }

    m_continuation = std::move(done);

    QPointer<AppleTranslationSessionHost> self(this);
    auto onReady = [self](std::shared_ptr<TranslationSession> session, bool installed) {
        mainQueue().after(kSettleMs, [self, session, installed] {
            // Both can be gone when the delay ends: the host by deletion, the continuation because
            // cleanup() has already answered with a cancellation.
            if (!self || !self->m_continuation)
                return;
            // Emptied before the call, so a caller that runs cleanup() from inside its
            // continuation is not answered a second time.
            Continuation continuation = std::exchange(self->m_continuation, nullptr);
            self->m_session = session;
            // Without an installed model the window stays at the normal level until cleanup(), so
            // that it does not float over a download dialog.
            if (installed)
                self->restoreWindowLevel();
            continuation(Prepared{session, installed});
        });
    };
    auto onFailure = [self](const OnDeviceError &error) {
        mainQueue().after(kSettleMs, [self, error] {
            if (!self || !self->m_continuation)
                return;
            Continuation continuation = std::exchange(self->m_continuation, nullptr);
            self->restoreWindowLevel();
            continuation(error);
        });
    };

    if (!container) {
        // Takes the same delayed path as an engine failure, so the caller is not called back from
        // within prepare().
        onFailure(toOnDeviceError(AppleLiveTranslationError::sessionUnavailable));
        return;
    }
    auto *view = new AppleTranslationSessionView(source, target, onReady, onFailure, container);
    view->move(0, 0);
    view->show();
    // Set before the task starts, so that cleanup() can find and delete the view from then on.
    m_hostingView = view;
    view->runTranslationTask(m_engine);
}

void AppleTranslationSessionHost::cleanup() {
    if (m_continuation) {
        Continuation continuation = std::exchange(m_continuation, nullptr);
        continuation(OnDeviceError::cancelled());
    }
    if (m_session) {
        std::exchange(m_session, nullptr)->cancel();
    }
    // The container owns the view as its parent and may have deleted it already; the QPointer is
    // then null and nothing is deleted twice.
    if (m_hostingView) {
        delete m_hostingView.data();
        m_hostingView = nullptr;
    }
    restoreWindowLevel();
}

void AppleTranslationSessionHost::restoreWindowLevel() {
    if (m_presentationWindow && m_presentationWindowLevel)
        setWindowLevel(m_presentationWindow, *m_presentationWindowLevel);
    // Forgetting both makes a repeated call do nothing, as when cleanup() follows a successful
    // answer.
    m_presentationWindow = nullptr;
    m_presentationWindowLevel.reset();
}
