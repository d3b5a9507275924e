#pragma once

#include "historyui/TranslateCellBase.h"

// A row of the speech recognition page: the recognised text only, in black. The page sets the
// label's text and font itself.
class TranslateSbCell : public TranslateCellBase {
    Q_OBJECT
public:
    explicit TranslateSbCell(QWidget *parent = nullptr)
        : TranslateCellBase(Qt::black, false, parent) {}
};
