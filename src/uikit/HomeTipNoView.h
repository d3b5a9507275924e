#pragma once

#include "uikit/HomePanelOverlayView.h"

// A one-button notice whose message and button title the host supplies (the tip alert's
// content). The host attaches the button's action. The message is shown as plain text in
// balanced lines, cut after kMaxLines.
class HomeTipNoView : public HomePanelOverlayView {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 3;

    explicit HomeTipNoView(QWidget *parent = nullptr);

    ImageView *iconImg() const { return m_iconImg; }
    // The host writes the whole message into the label; the label shows its fitted form.
    QLabel *tipLab() const { return m_tipLab; }
    // The whole message last written, as plain text.
    QString message() const;

protected:
    void layoutContent() override;

private:
    ImageView *m_iconImg;
    QLabel *m_tipLab;
    QString m_message; // the whole message behind m_shown
    QString m_shown;   // what the label shows of it
};
