#pragma once

#include "uikit/HomeOverlayView.h"

// The transient text tip: a small black box with a white message in the middle of a dimmed
// view. It never removes itself; its host does, after its own delay. Clicks on it go nowhere.
class CustomTipView : public HomeOverlayView {
    Q_OBJECT
public:
    explicit CustomTipView(QWidget *parent = nullptr);

    QLabel *tipLab() const { return m_tipLab; }

protected:
    void layoutPanel() override;

private:
    QLabel *m_tipLab;
};
