#include "live/TranslateCell.h"

#include <QLabel>

#include "core/Defaults.h"

TranslateCell::TranslateCell(QWidget *parent)
    : TranslateCellBase(Qt::white, true, parent) {}

TranslateSettingModel TranslateCell::currentOptions() {
    return Defaults::get(TranslateSettingModel::key()).value_or(TranslateSettingModel::defaultModel());
}

void TranslateCell::updateContent(const TranslateSettingModel &options) {
    setTexts();
    for (QLabel *label : {sourceLab(), targetLab()}) {
        QFont font = label->font();
        if (options.fontSize > 0)
            font.setPixelSize(options.fontSize);
        label->setFont(font);
    }
    setTextColor(sourceLab(), QColor(options.originalTextColor));
    setTextColor(targetLab(), QColor(options.translationTextColor));
    sourceLab()->setVisible(options.isShowBilingual != 0);
    targetLab()->setVisible(options.isShowBilingual != 1);
}
