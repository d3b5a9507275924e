#pragma once

#include "settings/SubtitleColorChooser.h"

// The background of the floating subtitle window: dark or light. A click stores it and
// recolours the open window at once.
class SubtitleBgSettingView : public SubtitleColorChooser {
    Q_OBJECT
public:
    explicit SubtitleBgSettingView(QWidget *parent = nullptr);

protected:
    void chosen(int index) override;
};
