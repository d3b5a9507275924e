#pragma once

#include <QLabel>

#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

// A plain view used as a button: a title label and a small arrow picture at the right. It has
// no action of its own and keeps its presses: the owner styles its layer and title, hides the
// arrow where it wants none, attaches a click recogniser and reads tagIndex in the action.
class CustomButton : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit CustomButton(QWidget *parent = nullptr);

    int tagIndex = 0;

    QLabel *titleLab();
    ImageView *iconImg();

protected:
    void layoutSubviews() override;

private:
    QLabel *m_titleLab = nullptr;
    ImageView *m_iconImg = nullptr;
};
