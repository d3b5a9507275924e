/*
 * Turns a left press and release on a view into calls to its recognisers. The first recogniser
 * built on a view creates a dispatcher, which is the view's child and event filter; later ones
 * find it and join its list. A release inside the view makes the dispatcher fire the enabled
 * recognisers, and each runs didTap and then emits clicked.
 */
#include "uikit/ClickRecognizer.h"

#include <QEvent>
#include <QMouseEvent>

namespace {

// One per view: watches the view's mouse events and runs its recognisers.
class ClickDispatcher : public QObject {
public:
    explicit ClickDispatcher(QWidget *view)
        : QObject(view)
        , m_view(view) {
        setObjectName(QStringLiteral("ClickDispatcher"));
        view->installEventFilter(this);
    }

    // The class declares no Q_OBJECT, so findChild matches any QObject and the object name is what
    // singles the dispatcher out. Only direct children are searched, because a subview may have a
    // dispatcher of its own.
    static ClickDispatcher *of(QWidget *view) {
        if (auto *d = view->findChild<ClickDispatcher *>(QStringLiteral("ClickDispatcher"),
                                                         Qt::FindDirectChildrenOnly))
            return d;
        return new ClickDispatcher(view);
    }

    void add(ClickRecognizer *r) { m_recognizers.append(r); }

    QList<ClickRecognizer *> live() const {
        QList<ClickRecognizer *> out;
        for (const auto &r : m_recognizers)
            if (r)
                out.append(r);
        return out;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_view)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt sends the second press of a quick pair as a double click; treating it as a press lets
        // both clicks fire.
        case QEvent::MouseButtonDblClick: {
            auto *me = static_cast<QMouseEvent *>(event);
            // Another button, or no enabled recogniser, leaves the press to the view itself.
            if (me->button() != Qt::LeftButton || !anyEnabled())
                return false;
            m_pressed = true;
            me->accept();
            return true;
        }
        case QEvent::MouseMove:
            if (!m_pressed)
                return false;
            event->accept();
            return true;
        case QEvent::MouseButtonRelease: {
            auto *me = static_cast<QMouseEvent *>(event);
            if (!m_pressed || me->button() != Qt::LeftButton)
                return false;
            // Cleared before the actions run, so an action that spins its own event loop does not
            // find a press still pending.
            m_pressed = false;
            me->accept();
            // Qt keeps sending the mouse to the pressed view, so a release can land outside: in a
            // 100 by 40 view, one at x = 150 is taken but fires nothing.
            if (m_view->rect().contains(me->position().toPoint())) {
                QPointer<ClickDispatcher> self(this);
                // live() is read once, so a recogniser attached by one of these actions waits for
                // the next click.
                for (ClickRecognizer *r : live()) {
                    QPointer<ClickRecognizer> guard(r);
                    if (guard && guard->isEnabled())
                        guard->fire();
                    // An action may destroy the view and this dispatcher with it; no member may be
                    // read after that.
                    if (!self)
                        break;
                }
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    bool anyEnabled() const {
        for (const auto &r : m_recognizers)
            if (r && r->isEnabled())
                return true;
        return false;
    }

    QPointer<QWidget> m_view;
    QList<QPointer<ClickRecognizer>> m_recognizers;
    bool m_pressed = false;
};

} // namespace

ClickRecognizer::ClickRecognizer(QWidget *view, Action action)
    : QObject(view)
    , m_view(view)
    , m_action(std::move(action)) {
    ClickDispatcher::of(view)->add(this);
}

ClickRecognizer *ClickRecognizer::attach(QWidget *view, QObject *context, std::function<void()> action) {
    QPointer<QObject> guard(context);
    return new ClickRecognizer(view, [guard, action = std::move(action)](ClickRecognizer *) {
        if (guard && action)
            action();
    });
}

// Unlike ClickDispatcher::of, this creates no dispatcher; a null view or one without recognisers
// gives an empty list.
QList<ClickRecognizer *> ClickRecognizer::attachedTo(const QWidget *view) {
    auto *d = view ? view->findChild<ClickDispatcher *>(QStringLiteral("ClickDispatcher"),
                                                        Qt::FindDirectChildrenOnly)
                   : nullptr;
    return d ? d->live() : QList<ClickRecognizer *>();
}

// Does not test isEnabled, which is the dispatcher's job. didTap may delete the recogniser, hence
// the check before the signal.
void ClickRecognizer::fire() {
    QPointer<ClickRecognizer> self(this);
    didTap();
    if (self)
        Q_EMIT clicked();
}

void ClickRecognizer::didTap() {
    if (m_action)
        m_action(this);
}
