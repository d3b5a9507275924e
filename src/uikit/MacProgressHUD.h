#pragma once

#include <QLabel>

#include "uikit/LayoutView.h"
#include "uikit/ProgressIndicator.h"

// A small dark panel (120 × 80) with a turning spinner above a white message.
class MacProgressHUD : public LayoutView {
    Q_OBJECT
public:
    explicit MacProgressHUD(QWidget *parent = nullptr);

    ProgressIndicator *indicator() const { return m_indicator; }
    QLabel *messageLabel() const { return m_messageLabel; }

protected:
    void layoutSubviews() override;

private:
    ProgressIndicator *m_indicator;
    QLabel *m_messageLabel;
};
