#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The plain text label every page uses, with its font and colour helpers. "System font N"
// is the application font at pixel size N; weights follow the usual scale (1.0 = Black).
namespace ViewStyle {

QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);

// The theme green RGB(15, 227, 189).
QColor themeGreen(qreal alpha = 1.0);

// A non-editable, borderless label with a clear background. Multi-line labels wrap.
QLabel *makeLabel(QWidget *parent, const QString &text, int pixelSize, const QColor &color,
                  Qt::Alignment alignment = Qt::AlignCenter, bool multiLine = true);

void setTextColor(QWidget *label, const QColor &color);
QColor textColor(const QWidget *label);

} // namespace ViewStyle
