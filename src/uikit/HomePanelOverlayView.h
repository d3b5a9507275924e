#pragma once

#include "uikit/HomeOverlayView.h"

// The home overlays with a picture-backed panel: a background picture across the panel's
// top, a close image, a title at the top left and one main button. Subclasses add their icon,
// message and further buttons and place them in layoutContent().
class HomePanelOverlayView : public HomeOverlayView {
    Q_OBJECT
public:
    ImageView *bgImg() const { return m_bgImg; }
    ImageView *closeImg() const { return m_closeImg; }
    QLabel *tip1Lab() const { return m_tip1Lab; }
    CustomButton *sureBtn() const { return m_sureBtn; }

protected:
    struct Button {
        QString title;
        QColor background = Qt::black;
        QColor titleColor = Qt::white;
    };
    HomePanelOverlayView(const QSize &panelSize, const QString &backgroundImage, const QString &title,
                         const Button &sure, QWidget *parent = nullptr);

    void layoutPanel() final;
    virtual void layoutContent() = 0;

private:
    ImageView *m_bgImg;
    ImageView *m_closeImg;
    QLabel *m_tip1Lab;
    CustomButton *m_sureBtn;
};
