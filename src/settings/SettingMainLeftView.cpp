/*
 * Builds the settings sidebar as a column of clickable entries from a fixed table. A click only
 * passes the entry's index to didSelectItem; the highlight follows selectIndex and changes when
 * updateSelection runs.
 */
#include "settings/SettingMainLeftView.h"

#include "core/AppTheme.h"
#include "settings/SettingMainCustomView.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {

struct EntryLook {
    const char *title;
    const char *iconSelected;
    const char *iconNormal;
};

// The position in this table is the index reported to didSelectItem and compared with selectIndex,
// so reordering rows changes what each index means.
constexpr EntryLook kEntries[SettingMainLeftView::kEntryCount] = {
    {"声音设置", "setting1_s", "setting1_n"},
    {"字幕设置", "setting2_s", "setting2_n"},
    {"字幕导出", "setting3_s", "setting3_n"},
};

constexpr QSize kEntrySize{148, 43};

} // namespace

SettingMainLeftView::SettingMainLeftView(QWidget *parent)
    : ClickSwallowingView(parent) {
    ViewLayer::of(this)->setBackgroundColor(Qt::white);
    for (int i = 0; i < kEntryCount; ++i) {
        auto *entry = new SettingMainCustomView(this);
        ViewLayer::of(entry)->setCornerRadius(10);
        // The titles hold Chinese text and need UTF-8 decoding, while the icon names are plain
        // ASCII.
        entry->titleLab()->setText(QString::fromUtf8(kEntries[i].title));
        m_entries[i] = entry;
        // The index is captured by value, since the click arrives long after the loop variable is
        // gone.
        ClickRecognizer::attach(entry, this, [this, i] { choose(i); });
    }
    updateSelection();
}

SettingMainCustomView *SettingMainLeftView::entry(int index) const {
    return index >= 0 && index < kEntryCount ? m_entries[index] : nullptr;
}

void SettingMainLeftView::choose(int index) {
    if (didSelectItem)
        didSelectItem(index);
}

void SettingMainLeftView::updateSelection() {
    for (int i = 0; i < kEntryCount; ++i) {
        const bool selected = i == selectIndex;
        SettingMainCustomView *entry = m_entries[i];
        // Unselected entries are reset explicitly, which clears the highlight of the entry
        // selected before.
        ViewLayer::of(entry)->setBackgroundColor(selected ? rgbColor(15, 227, 189) : QColor(Qt::transparent));
        ViewStyle::setTextColor(entry->titleLab(), selected ? QColor(Qt::white) : QColor(Qt::black));
        entry->iconImg()->setImageName(
            QString::fromLatin1(selected ? kEntries[i].iconSelected : kEntries[i].iconNormal));
    }
}

void SettingMainLeftView::layoutSubviews() {
    // Each entry advances the top by 43 + 10, giving tops of 20, 73 and 126; in a view 180 wide,
    // the left edge is (180 - 148) / 2 = 16.
    int top = 20;
    for (SettingMainCustomView *entry : m_entries) {
        entry->setGeometry((width() - kEntrySize.width()) / 2, top, kEntrySize.width(), kEntrySize.height());
        top += kEntrySize.height() + 10;
    }
}
