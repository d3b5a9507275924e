#pragma once

#include <QList>
#include <QScrollArea>

#include <functional>

#include "core/PictureHistoryModel.h"

class EmptyListNote;
class PictureTanslateHistroyCell;

// The scrolling rows of the picture history lists, one PictureTanslateHistroyCell per record
// in the given order. Rows are reused and configured again with their new index at every
// reload; a row's action reports its code, its index and its record.
class PictureHistoryRows : public QScrollArea {
    Q_OBJECT
public:
    using Action = std::function<void(int code, int row, const PictureHistoryModel &record)>;

    explicit PictureHistoryRows(QWidget *parent = nullptr);

    void reload(const QList<PictureHistoryModel> &records, const Action &action);
    QList<PictureTanslateHistroyCell *> cells() const;
    EmptyListNote *emptyNote() const { return m_emptyNote; }

private:
    QWidget *m_rows;
    EmptyListNote *m_emptyNote;
};
