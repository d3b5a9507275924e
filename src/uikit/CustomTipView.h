#pragma once

#include "uikit/HomeOverlayView.h"

// The transient text tip: a black box with a white message in the middle of a dimmed view,
// as wide and high as its message (at least 130 × 40) and never wider than the view less a
// margin. A long message is wrapped into balanced lines and cut after a few. It never removes
// itself; its host does, after its own delay. Clicks on it go nowhere.
class CustomTipView : public HomeOverlayView {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 4;

    explicit CustomTipView(QWidget *parent = nullptr);

    // The host writes the whole message into the label; the label shows its fitted form.
    QLabel *tipLab() const { return m_tipLab; }
    // The whole message last written, as plain text.
    QString message() const;

protected:
    void layoutSubviews() override;
    void layoutPanel() override;

private:
    QLabel *m_tipLab;
    QString m_message; // the whole message behind m_shown
    QString m_shown;   // what the label shows of it
};
