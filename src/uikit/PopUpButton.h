#pragma once

class QComboBox;
class QWidget;

// The language pop-ups of the feature pages: white, rounded, black text centred at the given
// pixel size. framed: a thin grey border and the pop-up's own arrow; else neither (the
// owner draws an arrow of its own).
class PopUpButton {
public:
    static QComboBox *make(QWidget *parent, int fontSize, bool framed = true);
};
