#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QVector>

#include "core/MeetingSettingsModel.h"
#include "meeting/MeetingSubtitleCell.h"
#include "meeting/MeetingSubtitleItem.h"

class ImageView;

// The subtitle lines of one meeting party in a transparent one-column list, styled by that
// party's settings. It follows the newest line while the reader is at the bottom, keeps the
// position while they read older lines and then offers a button back to the bottom. Rows are
// measured once per change of text, width or style and only the rows in view are drawn, so a
// meeting of hours stays cheap to update.
class MeetingSubtitleListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kRowSpacing = 8;
    static constexpr int kNearBottom = 20;

    explicit MeetingSubtitleListView(const MeetingPartySettings &settings, QWidget *parent = nullptr);

    const QList<MeetingSubtitleItem> &items() const { return m_items; }
    const MeetingPartySettings &partySettings() const { return m_settings; }
    ImageView *scrollToBottomBtn() const { return m_scrollToBottomBtn; }

    // Replaces the items and the style, redraws, and follows the bottom when forceScroll is
    // set or the reader was at the bottom; otherwise keeps the reading position.
    void update(const QList<MeetingSubtitleItem> &items, const MeetingPartySettings &settings, bool forceScroll);
    void scrollToBottom();

    int rowCount() const { return int(m_items.size()); }
    // The row's height (44 outside the items) and its place in the document.
    int subtitleRowHeight(int row) const;
    QRect rowRect(int row) const;
    int documentHeight() const;
    int scrollOffset() const;
    void setScrollOffset(int y);
    bool isNearBottom() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Measures new and changed rows again; returns the first row that changed (the row count
    // when none did), 0 when every row was measured anew.
    qsizetype remeasure(const QList<MeetingSubtitleItem> &previous, bool styleChanged);
    void updateScrollRange();
    void updateButton();

    QList<MeetingSubtitleItem> m_items;
    MeetingPartySettings m_settings;
    QVector<int> m_heights;
    QVector<int> m_tops; // top of each row in the document
    // The laid-out rows last drawn, kept while they stay in view.
    QHash<qsizetype, MeetingSubtitleCell> m_cells;
    int m_measuredWidth = -1;
    ImageView *m_scrollToBottomBtn;
};
