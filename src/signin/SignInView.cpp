#include "signin/SignInView.h"

#include <QEvent>
#include <QIcon>
#include <QMouseEvent>

#include "core/LogPrint.h"

namespace {
// Turns a press and release inside a widget into one click.
class ClickFilter : public QObject {
public:
    ClickFilter(QWidget *target, std::function<void()> fn)
        : QObject(target)
        , m_fn(std::move(fn)) {
        target->installEventFilter(this);
        target->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *w = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::MouseButtonPress) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton) {
                m_pressed = true;
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton && m_pressed) {
                m_pressed = false;
                if (w->isEnabled() && w->rect().contains(me->position().toPoint()) && m_fn)
                    m_fn();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_fn;
    bool m_pressed = false;
};
} // namespace

SignInView::SignInView(QWidget *parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground, true);
}

QPixmap SignInView::image(const QString &name, int size) {
    const QIcon icon(QStringLiteral(":/signin/%1.svg").arg(name));
    return icon.pixmap(size, size);
}

QLabel *SignInView::imageView(const QString &name, int size, QWidget *parent) {
    auto *view = new QLabel(parent);
    view->setFixedSize(size, size);
    view->setAlignment(Qt::AlignCenter);
    view->setProperty("imageName", name);
    if (!name.isEmpty())
        view->setPixmap(image(name, size));
    return view;
}

void SignInView::setImage(QLabel *view, const QString &name) {
    view->setProperty("imageName", name);
    view->setPixmap(image(name, view->width()));
}

QLabel *SignInView::label(const QString &text, int px, const QColor &c, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(c.name(QColor::HexArgb)));
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

void SignInView::onClick(QWidget *widget, std::function<void()> fn) {
    new ClickFilter(widget, std::move(fn));
}

QWidget *SignInView::card(QWidget *parent) {
    auto *c = new QWidget(parent);
    c->setObjectName(QStringLiteral("signInCard"));
    c->setAttribute(Qt::WA_StyledBackground, true);
    c->setStyleSheet(QStringLiteral("#signInCard { background: white; border-radius: 5px; }"));
    return c;
}

void SignInView::mousePressEvent(QMouseEvent *event) {
    logPrint(QStringLiteral("mouseDown %1").arg(metaObject()->className()));
    event->accept();
}

void SignInView::mouseReleaseEvent(QMouseEvent *event) {
    logPrint(QStringLiteral("mouseUp %1").arg(metaObject()->className()));
    event->accept();
}
