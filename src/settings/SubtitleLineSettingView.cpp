/*
 * Offers one to three subtitle lines; tiles count from 0, so the click on tile 2 stores 3.
 */
#include "settings/SubtitleLineSettingView.h"

#include "uikit/VQGlobalOptionManager.h"
#include "settings/SubtitleOptionRules.h"

SubtitleLineSettingView::SubtitleLineSettingView(QWidget *parent)
    : SubtitleTileChooser(QStringLiteral("字幕显示"), SubtitleOptionRules::lineTitles(), QSize(150, 40), parent) {}

void SubtitleLineSettingView::chosen(int index) {
    VQGlobalOptionManager::shared().setSubtitleLines(index + 1);
}
