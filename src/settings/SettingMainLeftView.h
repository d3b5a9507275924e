#pragma once

#include <functional>

#include "uikit/ClickSwallowingView.h"

class SettingMainCustomView;

// The sidebar of the settings window: 声音设置, 字幕设置 and 字幕导出. It only draws which
// entry is selected; a click reports the entry's index to didSelectItem.
class SettingMainLeftView : public ClickSwallowingView {
    Q_OBJECT
public:
    static constexpr int kEntryCount = 3;

    explicit SettingMainLeftView(QWidget *parent = nullptr);

    std::function<void(int)> didSelectItem;
    int selectIndex = 0;

    // Restyles the entries for selectIndex; an index without an entry selects none.
    void updateSelection();

    SettingMainCustomView *entry(int index) const;
    SettingMainCustomView *viceoBtn() const { return entry(0); }
    SettingMainCustomView *subtitleBtn() const { return entry(1); }
    SettingMainCustomView *historyBtn() const { return entry(2); }

    void didTap() { choose(0); }
    void didTap1() { choose(1); }
    void didTap2() { choose(2); }
    // No entry is bound to it: the fourth page is opened from elsewhere.
    void didTap3() { choose(3); }

protected:
    void layoutSubviews() override;

private:
    void choose(int index);

    SettingMainCustomView *m_entries[kEntryCount];
};
