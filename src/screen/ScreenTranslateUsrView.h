#pragma once

#include "uikit/ClickSwallowingView.h"

class QLabel;
class QScrollArea;
class ImageView;

// The usage tutorial laid over the whole screen-translation page: a dimmed backdrop and a
// white card "使用教程" with an explanatory picture that scrolls. The backdrop and the close
// icon remove it; clicks on the card and the backdrop go no further.
class ScreenTranslateUsrView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit ScreenTranslateUsrView(QWidget *parent = nullptr);

    QWidget *bgView() const { return m_bgView; }
    QScrollArea *scrollView() const { return m_scrollView; }
    ImageView *closeImg() const { return m_closeImg; }

    // The picture of the tutorial, 600 x 360: the three steps of a screen translation.
    static QImage useImage();

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_bgView;
    QLabel *m_tip1Lab;
    ImageView *m_closeImg;
    QScrollArea *m_scrollView;
};
