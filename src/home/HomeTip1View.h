#pragma once

#include "uikit/HomePanelOverlayView.h"

// The confirmation of sign-out. The home page attaches the button's action; the close image
// and the backdrop decline.
class HomeTip1View : public HomePanelOverlayView {
    Q_OBJECT
public:
    explicit HomeTip1View(QWidget *parent = nullptr);

    QLabel *tipLab() const { return m_tipLab; }

protected:
    void layoutContent() override;

private:
    QLabel *m_tipLab;
};
