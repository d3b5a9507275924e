#pragma once

#include <QLabel>

// A text box that keeps its text 10 points from the left and right edges and 5 from the top
// and bottom: the help box of the tile sections.
class CustomTextFieldCell : public QLabel {
    Q_OBJECT
public:
    static constexpr QSize kPaddingSize{10, 5};

    explicit CustomTextFieldCell(const QString &text = QString(), QWidget *parent = nullptr);

    // The rectangle the text is drawn in for the given bounds.
    static QRect drawingRectForBounds(const QRect &bounds);
};
