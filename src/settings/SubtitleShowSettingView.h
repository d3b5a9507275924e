#pragma once

#include "settings/SubtitleTileChooser.h"

// The chooser of the subtitles' display mode (0 translation only, 1 source only, 2 both); a click stores it and announces it.
class SubtitleShowSettingView : public SubtitleTileChooser {
    Q_OBJECT
public:
    explicit SubtitleShowSettingView(QWidget *parent = nullptr);

protected:
    void chosen(int index) override;
};
