#pragma once

#include "uikit/HomePanelOverlayView.h"

// A one-button notice whose message and button title the host supplies (the tip alert's
// content). The host attaches the button's action.
class HomeTipNoView : public HomePanelOverlayView {
    Q_OBJECT
public:
    explicit HomeTipNoView(QWidget *parent = nullptr);

    ImageView *iconImg() const { return m_iconImg; }
    QLabel *tipLab() const { return m_tipLab; }

protected:
    void layoutContent() override;

private:
    ImageView *m_iconImg;
    QLabel *m_tipLab;
};
