#pragma once

#include "uikit/HomeOverlayView.h"

// The success panel: a success picture, a message and a confirming button that removes it.
// Clicks elsewhere on it do nothing.
class CustomSuccessTipView : public HomeOverlayView {
    Q_OBJECT
public:
    explicit CustomSuccessTipView(QWidget *parent = nullptr);

    QLabel *tipLab() const { return m_tipLab; }
    // The saved location, styled but not placed on the panel.
    QLabel *tip1Lab() const { return m_tip1Lab; }
    ImageView *bgImg() const { return m_bgImg; }
    CustomButton *sureBtn() const { return m_sureBtn; }

protected:
    void layoutPanel() override;

private:
    QLabel *m_tipLab;
    QLabel *m_tip1Lab;
    ImageView *m_bgImg;
    CustomButton *m_sureBtn;
};
