/*
 * Keeps row widgets in step with a list of records: reload() trims or adds cells, fills them from
 * the records, binds their click handlers and then updates the empty note. The cells sit above a
 * trailing stretch, and their creation order doubles as the row order that cells() returns and
 * reload() relies on.
 */
#include "picture/PictureHistoryRows.h"

#include <QVBoxLayout>

#include "picture/PictureTanslateHistroyCell.h"
#include "uikit/EmptyListNote.h"

PictureHistoryRows::PictureHistoryRows(QWidget *parent)
    : QScrollArea(parent)
    , m_rows(new QWidget)
    , m_emptyNote(new EmptyListNote(this)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *layout = new QVBoxLayout(m_rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    setWidget(m_rows);
    m_emptyNote->setListEmpty(true);
}

QList<PictureTanslateHistroyCell *> PictureHistoryRows::cells() const {
    return m_rows->findChildren<PictureTanslateHistroyCell *>(Qt::FindDirectChildrenOnly);
}

void PictureHistoryRows::reload(const QList<PictureHistoryModel> &records, const Action &action) {
    auto *layout = static_cast<QVBoxLayout *>(m_rows->layout());
    QList<PictureTanslateHistroyCell *> existing = cells();
    while (existing.size() > records.size())
        delete existing.takeLast();
    for (int row = 0; row < records.size(); ++row) {
        PictureTanslateHistroyCell *cell = row < existing.size() ? existing.at(row) : nullptr;
        if (!cell) {
            cell = new PictureTanslateHistroyCell(m_rows);
            // The last layout item is the stretch, so count() - 1 puts the new row below the
            // others and keeps a short list at the top.
            layout->insertWidget(layout->count() - 1, cell);
            cell->show();
        }
        const PictureHistoryModel record = records.at(row);
        cell->setModel(record);
        // A reused row needs a new closure because the old one holds a stale index: once record 1
        // is removed, the former record 2 must answer as row 1.
        cell->didSelectItem = [action, row, record](int code) {
            if (action)
                action(code, row, record);
        };
    }
    m_emptyNote->setListEmpty(records.isEmpty());
}
