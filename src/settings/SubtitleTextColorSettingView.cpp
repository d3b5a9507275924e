/*
 * Serves both text colours with one swatch list; type decides which option is read and which is
 * written. The owner sets type before calling loadSelection().
 */
#include "settings/SubtitleTextColorSettingView.h"

#include "core/Defaults.h"
#include "core/TranslateSettingModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "settings/SubtitleOptionRules.h"

SubtitleTextColorSettingView::SubtitleTextColorSettingView(QWidget *parent)
    : SubtitleColorChooser(SubtitleOptionRules::textColors(), 5, parent) {}

// Reads the stored settings, not the running options, and only moves the mark, so chosen() is not
// called.
void SubtitleTextColorSettingView::loadSelection() {
    const std::optional<TranslateSettingModel> stored = Defaults::get(TranslateSettingModel::key());
    if (!stored)
        return;
    setSelectIndex(SubtitleOptionRules::textColorIndex(type == 0 ? stored->originalTextColor
                                                                  : stored->translationTextColor));
}

void SubtitleTextColorSettingView::chosen(int index) {
    VQGlobalOptionManager &options = VQGlobalOptionManager::shared();
    // Must test type the same way as loadSelection().
    if (type == 0)
        options.setOriginalTextColor(colors().at(index));
    else
        options.setTranslationTextColor(colors().at(index));
}
