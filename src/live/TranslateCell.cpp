/*
 * Redraws a live subtitle row from the shared display options. Setting a model leads to
 * updateContent with a fresh snapshot from currentOptions, so a row already shown changes only
 * when its model is set again or updateContent is called.
 */
#include "live/TranslateCell.h"

#include <QLabel>

#include "uikit/VQGlobalOptionManager.h"

TranslateCell::TranslateCell(QWidget *parent)
    : TranslateCellBase(Qt::white, true, parent) {}

TranslateSettingModel TranslateCell::currentOptions() {
    const VQGlobalOptionManager &o = VQGlobalOptionManager::shared();
    TranslateSettingModel m;
    m.fontSize = o.fontSize();
    m.isShowBilingual = o.isShowBilingual();
    m.originalTextColor = o.originalTextColor();
    m.translationTextColor = o.translationTextColor();
    return m;
}

void TranslateCell::updateContent(const TranslateSettingModel &options) {
    setTexts();
    for (QLabel *label : {sourceLab(), targetLab()}) {
        // Starts from the label's own font, so only the size changes; a size of 0 or less keeps
        // the present one.
        QFont font = label->font();
        if (options.fontSize > 0)
            font.setPixelSize(options.fontSize);
        label->setFont(font);
    }
    setTextColor(sourceLab(), QColor(options.originalTextColor));
    setTextColor(targetLab(), QColor(options.translationTextColor));
    // Each value hides at most one label, so a row never loses both: 0 hides the source, 1 the
    // translation, 2 neither.
    sourceLab()->setVisible(options.isShowBilingual != 0);
    targetLab()->setVisible(options.isShowBilingual != 1);
}
