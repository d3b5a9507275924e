/*
 * Turns the font sizes of the option rules into number tiles and stores the size found at the
 * clicked position.
 */
#include "settings/SubtitleFontSettingView.h"

#include "uikit/VQGlobalOptionManager.h"
#include "settings/SubtitleOptionRules.h"

namespace {

QList<QString> fontTitles() {
    QList<QString> titles;
    for (int size : SubtitleOptionRules::fontSizes())
        titles.append(QString::number(size));
    return titles;
}

} // namespace

SubtitleFontSettingView::SubtitleFontSettingView(QWidget *parent)
    : SubtitleTileChooser(QStringLiteral("字体大小"), fontTitles(), QSize(80, 40), parent) {}

// Tiles and sizes share one order, so index 2 stores 20.
void SubtitleFontSettingView::chosen(int index) {
    VQGlobalOptionManager::shared().setFontSize(SubtitleOptionRules::fontSizes().at(index));
}
