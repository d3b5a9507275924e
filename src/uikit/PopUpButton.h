#pragma once

#include <QComboBox>

class QWidget;

// A pop-up button whose title is drawn centred in its box (a plain QComboBox draws it at the
// left edge). make() gives the language pop-ups of the feature pages: white, rounded, black
// text at the given pixel size. framed: a thin grey border and the pop-up's own arrow; else
// neither (the owner draws an arrow of its own).
class PopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit PopUpButton(QWidget *parent = nullptr);

    static QComboBox *make(QWidget *parent, int fontSize, bool framed = true);

protected:
    void paintEvent(QPaintEvent *event) override;
};
