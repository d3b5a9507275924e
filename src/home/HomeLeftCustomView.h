#pragma once

#include <QLabel>

#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

// One sidebar item: a 15 × 15 icon followed by a title. Its creator sets the texts, colours,
// layer and click recogniser. Presses on it go no further.
class HomeLeftCustomView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit HomeLeftCustomView(QWidget *parent = nullptr);

    ImageView *iconImg() const { return m_iconImg; }
    QLabel *titleLab() const { return m_titleLab; }

protected:
    void layoutSubviews() override;

private:
    QLabel *m_titleLab;
    ImageView *m_iconImg;
};
