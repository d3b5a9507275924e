/*
 * Fills a row's two labels from its model and gives them one fixed look, again on each model
 * change.
 */
#include "historyui/HistoryTranslateCell.h"

#include <QLabel>

HistoryTranslateCell::HistoryTranslateCell(QWidget *parent)
    : TranslateCellBase(Qt::white, true, parent) {}

void HistoryTranslateCell::updateContent() {
    setTexts();
    const QColor grey(QStringLiteral("#333333"));
    for (QLabel *label : {sourceLab(), targetLab()}) {
        // Works on a copy of the label's font, so family and weight are kept and just the size
        // changes.
        QFont font = label->font();
        font.setPixelSize(14);
        label->setFont(font);
        setTextColor(label, grey);
    }
}
