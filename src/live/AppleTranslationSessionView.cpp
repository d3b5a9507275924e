/*
 * Asks the engine for a session, lets it prepare and passes the outcome to one of two callbacks.
 * Construction only stores the pair and the callbacks; the work starts with runTranslationTask().
 */
#include "live/AppleTranslationSessionView.h"

#include <QLocale>
#include <QPointer>

AppleTranslationSessionView::AppleTranslationSessionView(const QString &source, const QString &target,
                                                         OnReady onReady, OnFailure onFailure,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_source(source)
    , m_target(target)
    , m_onReady(std::move(onReady))
    , m_onFailure(std::move(onFailure)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicks on the view's single pixel go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setLocale(QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
    setFixedSize(1, 1);
}

void AppleTranslationSessionView::runTranslationTask(const std::shared_ptr<TranslationEngine> &engine) {
    const std::shared_ptr<TranslationSession> session = engine->makeSession(m_source, m_target, this);
    QPointer<AppleTranslationSessionView> self(this);
    // The callback holds the engine and the session by shared pointer, which keeps both alive
    // until the answer, while the view is only watched through `self`.
    session->prepareTranslation([self, engine, session](std::optional<OnDeviceError> error) {
        if (!self)
            return;
        if (error) {
            if (self->m_onFailure)
                self->m_onFailure(*error);
            return;
        }
        // Asked after the preparation has ended, so the value describes the model's state at the
        // time of the report.
        const bool installed =
            engine->status(self->m_source, self->m_target) == LanguageAvailabilityStatus::installed;
        if (self->m_onReady)
            self->m_onReady(session, installed);
    });
}
