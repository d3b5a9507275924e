#pragma once

#include "uikit/HomeOverlayView.h"

class ClickRecognizer;

// The version card laid over a whole page: title, icon, message and one button on a white
// card over a dimmed backdrop. As itself it tells that the application is up to date; the
// close image, the button and the backdrop each take it away.
class VersionAlertView : public HomeOverlayView {
    Q_OBJECT
public:
    explicit VersionAlertView(QWidget *parent = nullptr);

    QLabel *tip1Lab() const { return m_tip1Lab; }
    ImageView *bgImg() const { return m_bgImg; }
    ImageView *iconImg() const { return m_iconImg; }
    ImageView *closeImg() const { return m_closeImg; }
    QLabel *tipLab() const { return m_tipLab; }
    CustomButton *sureBtn() const { return m_sureBtn; }

    // What every control of the card does.
    virtual void didTap1();

protected:
    VersionAlertView(const QString &title, const QString &buttonTitle, bool backdropActs, QWidget *parent);
    void layoutPanel() override;
    // The backdrop's recogniser (absent while the backdrop takes no clicks).
    ClickRecognizer *backdropTap() const { return m_backdropTap; }
    void setBackdropActs(bool acts);

private:
    ImageView *m_bgImg;
    ImageView *m_closeImg;
    QLabel *m_tip1Lab;
    ImageView *m_iconImg;
    QLabel *m_tipLab;
    CustomButton *m_sureBtn;
    ClickRecognizer *m_backdropTap = nullptr;
};
