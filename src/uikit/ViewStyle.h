#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Fonts, colours and the plain text label every page uses. "System font N" is the
// application font at pixel size N; weights follow the usual scale (1.0 = the heaviest).
namespace ViewStyle {

QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal);

QColor rgb(int r, int g, int b, qreal alpha = 1.0);
// A grey of level 0…1 (0.2 is #333333).
QColor grey(qreal level, qreal alpha = 1.0);

// The theme green RGB(15, 227, 189).
QColor themeGreen(qreal alpha = 1.0);

// A non-editable, borderless label with a clear background. Multi-line labels wrap.
QLabel *makeLabel(QWidget *parent, const QString &text, int pixelSize, const QColor &color,
                  Qt::Alignment alignment = Qt::AlignCenter, bool multiLine = true);

void setTextColor(QWidget *label, const QColor &color);
QColor textColor(const QWidget *label);

} // namespace ViewStyle
