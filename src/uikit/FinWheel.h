#pragma once

#include <QColor>
#include <QList>
#include <QRectF>

class QPainter;

// The fin wheel of the spinners: fins of 0.095 S × 0.3 S (S = the shorter side of bounds),
// rounded ends, their inner ends 0.189 S from the centre, fin 0 at twelve o'clock and the
// others following clockwise. opacities holds one value per fin.
namespace FinWheel {
void paint(QPainter &painter, const QRectF &bounds, const QColor &color, const QList<qreal> &opacities);
}
