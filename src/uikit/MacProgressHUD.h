#pragma once

#include <QLabel>
#include <QWidget>

#include "uikit/ProgressIndicator.h"

// A small dark panel (120 × 80) with a turning spinner above a white message.
class MacProgressHUD : public QWidget
{
    Q_OBJECT
public:
    explicit MacProgressHUD(QWidget *parent = nullptr);

    ProgressIndicator *indicator() const { return m_indicator; }
    QLabel *messageLabel() const { return m_messageLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ProgressIndicator *m_indicator;
    QLabel *m_messageLabel;
};
