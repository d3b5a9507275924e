#pragma once

#include "home/HomeOverlayView.h"

// The confirmation of account deletion. The account page attaches the actions of both
// buttons; the close image and the backdrop decline.
class HomeTipView : public HomeOverlayView
{
    Q_OBJECT
public:
    explicit HomeTipView(QWidget *parent = nullptr);

    QLabel *tip1Lab() const { return m_tip1Lab; }
    ImageView *bgImg() const { return m_bgImg; }
    ImageView *iconImg() const { return m_iconImg; }
    ImageView *closeImg() const { return m_closeImg; }
    QLabel *tipLab() const { return m_tipLab; }
    CustomButton *sureBtn() const { return m_sureBtn; }
    CustomButton *noBtn() const { return m_noBtn; }

protected:
    void layoutPanel() override;

private:
    ImageView *m_bgImg;
    ImageView *m_closeImg;
    QLabel *m_tip1Lab;
    ImageView *m_iconImg;
    QLabel *m_tipLab;
    CustomButton *m_sureBtn;
    CustomButton *m_noBtn;
};
