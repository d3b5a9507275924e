#pragma once

#include <QList>
#include <QScrollArea>

class QPushButton;
class QVBoxLayout;

// One list of the interview window: rows stacked from the top, following new rows while the
// reader is at (or within 120 of) the end; further up, the reading position stays and a button
// jumps back to the end.
class InterviewRowList : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kFollowDistance = 120;

    explicit InterviewRowList(QWidget *parent = nullptr);

    int count() const { return m_rows.size(); }
    QWidget *row(int i) const { return m_rows.value(i); }
    void appendRow(QWidget *row);
    void removeLastRow();
    void clear();
    // After rows were added or grew: follows the end unless the reader scrolled away.
    void contentChanged();

    QPushButton *scrollToBottomButton() const { return m_button; }
    void scrollToBottom();

    // Whether the jump button shows, for a content of contentHeight seen from visibleTop on.
    static bool buttonShown(int contentHeight, int visibleTop, int visibleHeight);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateScrollButton();
    void placeButton();

    QWidget *m_content;
    QVBoxLayout *m_layout;
    QList<QWidget *> m_rows;
    QPushButton *m_button;
};
