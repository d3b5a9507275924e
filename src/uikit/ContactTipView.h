#pragma once

#include "uikit/HomePanelOverlayView.h"

// The business-contact overlay: one QR picture under the title "企业微信", supplied by the
// host into iconImg. "确定", the close image and the backdrop take it away.
class ContactTipView : public HomePanelOverlayView {
    Q_OBJECT
public:
    explicit ContactTipView(QWidget *parent = nullptr);

    ImageView *iconImg() const { return m_iconImg; }

protected:
    void layoutContent() override;

private:
    ImageView *m_iconImg;
};
