#pragma once

#include <QLabel>

#include "uikit/ClickSwallowingView.h"

// A plain view with one centred title label, used as a text button: the page sets the text,
// colours, layer and its own click recogniser. Presses on it go no further.
class HomeCustomView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit HomeCustomView(QWidget *parent = nullptr);

    QLabel *titleLab() const { return m_titleLab; }

    QSize sizeHint() const override { return m_titleLab->sizeHint(); }

protected:
    void layoutSubviews() override;

private:
    QLabel *m_titleLab;
};
