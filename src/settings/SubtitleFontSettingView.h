#pragma once

#include "settings/SubtitleTileChooser.h"

// The chooser of the subtitles' font size; a click stores it and announces it.
class SubtitleFontSettingView : public SubtitleTileChooser {
    Q_OBJECT
public:
    explicit SubtitleFontSettingView(QWidget *parent = nullptr);

protected:
    void chosen(int index) override;
};
