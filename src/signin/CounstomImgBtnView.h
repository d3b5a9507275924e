#pragma once

#include <QLabel>

#include "signin/SignInView.h"

// An icon with a caption under it; the owner attaches its own click to the whole view.
class CounstomImgBtnView : public SignInView {
    Q_OBJECT
public:
    explicit CounstomImgBtnView(QWidget *parent = nullptr);

    ImageView *logoImg;
    QLabel *textFiled;

protected:
    void layoutSubviews() override;
};
