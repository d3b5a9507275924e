#pragma once

#include "home/HomeOverlayView.h"

// The business-contact overlay: one QR picture under the title "企业微信", supplied by the
// host into iconImg. "确定", the close image and the backdrop take it away.
class ContactTipView : public HomeOverlayView
{
    Q_OBJECT
public:
    explicit ContactTipView(QWidget *parent = nullptr);

    QLabel *tip1Lab() const { return m_tip1Lab; }
    ImageView *bgImg() const { return m_bgImg; }
    ImageView *iconImg() const { return m_iconImg; }
    ImageView *closeImg() const { return m_closeImg; }
    CustomButton *sureBtn() const { return m_sureBtn; }

protected:
    void layoutPanel() override;

private:
    ImageView *m_bgImg;
    ImageView *m_closeImg;
    QLabel *m_tip1Lab;
    ImageView *m_iconImg;
    CustomButton *m_sureBtn;
};
