#pragma once

#include "home/HomeOverlayView.h"

// The confirmation of sign-out. The home page attaches the button's action; the close image
// and the backdrop decline.
class HomeTip1View : public HomeOverlayView
{
    Q_OBJECT
public:
    explicit HomeTip1View(QWidget *parent = nullptr);

    QLabel *tip1Lab() const { return m_tip1Lab; }
    ImageView *bgImg() const { return m_bgImg; }
    ImageView *closeImg() const { return m_closeImg; }
    QLabel *tipLab() const { return m_tipLab; }
    CustomButton *sureBtn() const { return m_sureBtn; }

protected:
    void layoutPanel() override;

private:
    ImageView *m_bgImg;
    ImageView *m_closeImg;
    QLabel *m_tip1Lab;
    QLabel *m_tipLab;
    CustomButton *m_sureBtn;
};
