#pragma once

#include "historyui/TranslateCellBase.h"

// A row of the headphone interpretation page: both texts in dark grey; the page sets the font.
class TranslateEjCell : public TranslateCellBase {
    Q_OBJECT
public:
    explicit TranslateEjCell(QWidget *parent = nullptr)
        : TranslateCellBase(QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1.0f), true, parent) {}

protected:
    void modelDidChange() override { setTexts(); }
};
