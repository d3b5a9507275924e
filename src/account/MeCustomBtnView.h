#pragma once

#include <QLabel>

#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

// A small icon with a title beside it. Presses on it go no further.
class MeCustomBtnView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit MeCustomBtnView(QWidget *parent = nullptr);

    ImageView *iconImg() const { return m_iconImg; }
    QLabel *titleLab() const { return m_titleLab; }

protected:
    void layoutSubviews() override;

private:
    ImageView *m_iconImg;
    QLabel *m_titleLab;
};
