/*
 * Creates plain-text labels and handles their fonts and colours. Colours travel through the
 * widget's palette: setTextColor writes them, makeLabel uses it for the initial colour, and
 * textColor reads the WindowText role back.
 */
#include "uikit/ViewStyle.h"

#include <QLabel>
#include <QPalette>

#include "core/AppTheme.h"

namespace ViewStyle {

QFont font(int pixelSize, QFont::Weight weight) {
    QFont f = ::systemFont(pixelSize);
    f.setWeight(weight);
    return f;
}

QColor themeGreen(qreal alpha) {
    return rgbColor(15, 227, 189, alpha);
}

QLabel *makeLabel(QWidget *parent, const QString &text, int pixelSize, const QColor &color,
                  Qt::Alignment alignment, bool multiLine) {
    auto *label = new QLabel(text, parent);
    label->setFont(::systemFont(pixelSize));
    // Markup in the text is shown literally instead of being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // Text is centred vertically in a label taller than its text.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    label->setAlignment(alignment);
    label->setWordWrap(multiLine);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
    setTextColor(label, color);
    return label;
}

void setTextColor(QWidget *label, const QColor &color) {
    // Starting from the label's current palette keeps its other roles unchanged.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    // WindowText is what a QLabel draws with; Text covers widgets that draw with that role, such
    // as input fields.
    pal.setColor(QPalette::Text, color);
    label->setPalette(pal);
}

QColor textColor(const QWidget *label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace ViewStyle
