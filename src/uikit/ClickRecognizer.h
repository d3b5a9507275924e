#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// A click recogniser attached to a view: a left press and release inside the view runs its
// action. The recognisers of a view see the press before the view does and take it, so the
// view's own mouse handling and the views behind it do not receive that click. Several
// recognisers on one view all run, in the order they were attached. Owned by the view.
class ClickRecognizer : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(ClickRecognizer *)>;

    explicit ClickRecognizer(QWidget *view, Action action = {});

    // A recogniser whose action runs only while context exists (target and action).
    static ClickRecognizer *attach(QWidget *view, QObject *context, std::function<void()> action);
    static QList<ClickRecognizer *> attachedTo(const QWidget *view);

    QWidget *view() const { return m_view; }
    void setAction(Action action) { m_action = std::move(action); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Runs the recogniser as a recognised click does.
    void fire();

Q_SIGNALS:
    void clicked();

protected:
    virtual void didTap();

private:
    QPointer<QWidget> m_view;
    Action m_action;
    bool m_enabled = true;
};
