#pragma once

#include "core/TranslateSettingModel.h"
#include "historyui/TranslateCellBase.h"

// A row of the live subtitle page. Its look follows the floating window's display options as
// they are when the row is set: font size, the two text colours and which texts show
// (isShowBilingual 0: translation only, 1: source only, else both).
class TranslateCell : public TranslateCellBase {
    Q_OBJECT
public:
    explicit TranslateCell(QWidget *parent = nullptr);

    void updateContent(const TranslateSettingModel &options);
    // The floating window's display options in force now (only the ones a row uses).
    static TranslateSettingModel currentOptions();

protected:
    void modelDidChange() override { updateContent(currentOptions()); }
};
