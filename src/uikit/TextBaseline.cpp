#include "uikit/TextBaseline.h"

#include <QLabel>
#include <QTextLayout>
#include <QtMath>

namespace {
// Where a one-line label centred vertically draws its baseline, from its own top.
qreal baselineIn(const QLabel *label) {
    QTextLayout layout(label->text(), label->font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QRect r = label->contentsRect();
    if (!line.isValid())
        return r.center().y();
    return r.top() + (r.height() - line.height()) / 2 + line.ascent();
}
} // namespace

namespace TextBaseline {

void align(QLabel *label, const QLabel *on) {
    // Glyphs stand on the pixel row at or below a baseline that falls between rows.
    const int target = qCeil(on->y() + baselineIn(on));
    label->move(label->x(), label->y() + target - qCeil(label->y() + baselineIn(label)));
}

} // namespace TextBaseline
