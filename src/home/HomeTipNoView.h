#pragma once

#include "home/HomeOverlayView.h"

// A one-button notice whose message and button title the host supplies (the tip alert's
// content). The host attaches the button's action.
class HomeTipNoView : public HomeOverlayView
{
    Q_OBJECT
public:
    explicit HomeTipNoView(QWidget *parent = nullptr);

    QLabel *tip1Lab() const { return m_tip1Lab; }
    ImageView *bgImg() const { return m_bgImg; }
    ImageView *iconImg() const { return m_iconImg; }
    ImageView *closeImg() const { return m_closeImg; }
    QLabel *tipLab() const { return m_tipLab; }
    CustomButton *sureBtn() const { return m_sureBtn; }

protected:
    void layoutPanel() override;

private:
    ImageView *m_bgImg;
    ImageView *m_closeImg;
    QLabel *m_tip1Lab;
    ImageView *m_iconImg;
    QLabel *m_tipLab;
    CustomButton *m_sureBtn;
};
