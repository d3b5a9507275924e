#pragma once

#include "uikit/HomePanelOverlayView.h"

// The confirmation of account deletion. The account page attaches the actions of both
// buttons; the close image and the backdrop decline.
class HomeTipView : public HomePanelOverlayView {
    Q_OBJECT
public:
    explicit HomeTipView(QWidget *parent = nullptr);

    ImageView *iconImg() const { return m_iconImg; }
    QLabel *tipLab() const { return m_tipLab; }
    CustomButton *noBtn() const { return m_noBtn; }

protected:
    void layoutContent() override;

private:
    ImageView *m_iconImg;
    QLabel *m_tipLab;
    CustomButton *m_noBtn;
};
