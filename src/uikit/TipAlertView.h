#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

// The shared modal one-button tip, laid over a page until its button is clicked.
class TipAlertView {
public:
    static TipAlertView &shared();

    // Covers view's parent (or view itself without one) with the tip.
    void showTip(QWidget *view, const QString &message, const QString &buttonTitle);

    QWidget *tipView() const { return m_tip; }
    QLabel *messageLabel() const { return m_label; }
    QPushButton *button() const { return m_button; }

private:
    TipAlertView() = default;
    void ensureView();

    QPointer<QWidget> m_tip;
    QLabel *m_label = nullptr;
    QPushButton *m_button = nullptr;
};
