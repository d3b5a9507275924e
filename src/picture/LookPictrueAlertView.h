#pragma once

#include "uikit/ImageView.h"
#include "uikit/OverlayView.h"

// One picture enlarged over its host; a click on the picture saves it as PNG. The backdrop
// and the close image take the viewer away; the owner keeps it for the next picture.
class LookPictrueAlertView : public OverlayView {
    Q_OBJECT
public:
    explicit LookPictrueAlertView(QWidget *parent = nullptr);

    ImageView *iconImg() const { return m_iconImg; }
    void setPicture(const QImage &picture);

    void didTap1();
    void savePicture();

protected:
    void layoutPanel() override;

private:
    ImageView *m_iconImg;
    ImageView *m_closeImg;
};
