#pragma once

#include "historyui/TranslateCellBase.h"

// A subtitle row in the session detail dialog: both texts in dark grey at 14 pixels, whatever
// the floating window's display options say.
class HistoryTranslateCell : public TranslateCellBase {
    Q_OBJECT
public:
    explicit HistoryTranslateCell(QWidget *parent = nullptr);
    void updateContent();

protected:
    void modelDidChange() override { updateContent(); }
};
