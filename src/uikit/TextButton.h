#pragma once

#include <QColor>
#include <QString>

#include <optional>

class CustomButton;
class QWidget;

// The text buttons of the feature panels: a CustomButton with its arrow hidden, a rounded
// layer filled or outlined, and a title in one colour.
struct TextButton {
    QColor title = Qt::white;
    std::optional<QColor> fill;
    std::optional<QColor> border; // 1 point
    qreal radius = 15;
    int fontSize = 12;

    CustomButton *make(QWidget *parent, const QString &text) const;
};
