#pragma once

#include "uikit/HomePanelOverlayView.h"

// The notice that the mobile app is obtained from the official site. Its button copies the
// site's address and confirms; the notice stays open until closed.
class HomeTip2View : public HomePanelOverlayView {
    Q_OBJECT
public:
    explicit HomeTip2View(QWidget *parent = nullptr);

    ImageView *iconImg() const { return m_iconImg; }
    QLabel *tipLab() const { return m_tipLab; }

    // Puts text on the clipboard and shows "复制成功".
    void copyToPasteboard(const QString &text);

protected:
    void layoutContent() override;

private:
    ImageView *m_iconImg;
    QLabel *m_tipLab;
};
