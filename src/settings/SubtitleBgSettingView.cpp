/*
 * Shows the background colours of the option rules as swatches and writes the clicked colour
 * string to the shared options.
 */
#include "settings/SubtitleBgSettingView.h"

#include "uikit/VQGlobalOptionManager.h"
#include "settings/SubtitleOptionRules.h"

SubtitleBgSettingView::SubtitleBgSettingView(QWidget *parent)
    : SubtitleColorChooser(SubtitleOptionRules::backgroundColors(), 10, parent) {}

void SubtitleBgSettingView::chosen(int index) {
    VQGlobalOptionManager::shared().setBackgroundColor(colors().at(index));
}
