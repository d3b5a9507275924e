#pragma once

#include "home/HomeOverlayView.h"

// The notice that the mobile app is obtained from the official site. Its button copies the
// site's address and confirms; the notice stays open until closed.
class HomeTip2View : public HomeOverlayView
{
    Q_OBJECT
public:
    explicit HomeTip2View(QWidget *parent = nullptr);

    QLabel *tip1Lab() const { return m_tip1Lab; }
    ImageView *bgImg() const { return m_bgImg; }
    ImageView *iconImg() const { return m_iconImg; }
    ImageView *closeImg() const { return m_closeImg; }
    QLabel *tipLab() const { return m_tipLab; }
    CustomButton *sureBtn() const { return m_sureBtn; }

    // Puts text on the clipboard and shows "复制成功".
    void copyToPasteboard(const QString &text);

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
