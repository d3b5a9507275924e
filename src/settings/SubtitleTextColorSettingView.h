#pragma once

#include "settings/SubtitleColorChooser.h"

// The colour of the source text (type 0) or of the translation (any other type). A click
// stores it and announces it, so the live rows take the colour at once.
class SubtitleTextColorSettingView : public SubtitleColorChooser {
    Q_OBJECT
public:
    explicit SubtitleTextColorSettingView(QWidget *parent = nullptr);

    int type = 0;
    // Selects the swatch of the stored colour of this type; without stored settings the first
    // swatch stays selected. Writes nothing.
    void loadSelection();

protected:
    void chosen(int index) override;
};
