#pragma once

#include "uikit/SettingSelectColorView.h"

// A colour swatch that knows the position of its colour in the list it was built from.
class MeetingIndexedColorView : public SettingSelectColorView {
    Q_OBJECT
public:
    MeetingIndexedColorView(int colorIndex, const QColor &color, QWidget *parent = nullptr);

    int colorIndex = 0;

    // Selected shows the check mark; otherwise it is hidden.
    void showSelected(bool selected);
};
