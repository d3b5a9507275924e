#pragma once

#include <QLabel>

#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

// The black title bar of the support pages: logo and name picture at the left, the page's
// title in the middle. Presses on it go no further.
class PageHeaderView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit PageHeaderView(QWidget *parent = nullptr);

    QLabel *titleLab() const { return m_titleLab; }

protected:
    void layoutSubviews() override;

private:
    QWidget *m_bgView;
    ImageView *m_logoImg;
    ImageView *m_titleImg;
    QLabel *m_titleLab;
};
