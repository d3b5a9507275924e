#pragma once

#include "settings/SubtitleTileChooser.h"

// The chooser of the subtitles' number of subtitle lines; a click stores it and announces it.
class SubtitleLineSettingView : public SubtitleTileChooser {
    Q_OBJECT
public:
    explicit SubtitleLineSettingView(QWidget *parent = nullptr);

protected:
    void chosen(int index) override;
};
