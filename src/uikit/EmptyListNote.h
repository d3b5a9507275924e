#pragma once

#include <QLabel>

class QAbstractScrollArea;

// "暂无记录" in grey in the middle of a list's visible area, shown while the list has no rows,
// so an empty list says so rather than showing nothing.
class EmptyListNote : public QLabel {
    Q_OBJECT
public:
    static const QString kText;

    explicit EmptyListNote(QAbstractScrollArea *list);

    void setListEmpty(bool empty);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QAbstractScrollArea *m_list;
};
