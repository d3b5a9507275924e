/*
 * Offers the display modes as tiles and stores the clicked position itself as the mode, so the
 * titles' order carries meaning.
 */
#include "settings/SubtitleShowSettingView.h"

#include "uikit/VQGlobalOptionManager.h"
#include "settings/SubtitleOptionRules.h"

SubtitleShowSettingView::SubtitleShowSettingView(QWidget *parent)
    : SubtitleTileChooser(QStringLiteral("字幕显示"), SubtitleOptionRules::showTitles(), QSize(150, 40), parent) {}

void SubtitleShowSettingView::chosen(int index) {
    VQGlobalOptionManager::shared().setIsShowBilingual(index);
}
