#pragma once

#include <QWidget>

#include <optional>

#include "history/VQHistoryListModel.h"

class QLabel;

// A row of the plain history list: "N.title" over the session's time, and a thin line below.
// Clicks stop at the row.
class HistoryListCell : public QWidget {
    Q_OBJECT
public:
    explicit HistoryListCell(QWidget *parent = nullptr);

    const std::optional<VQHistoryListModel> &model() const { return m_model; }
    // model.index is the row number to show.
    void setModel(const VQHistoryListModel &model);
    void updateContent();

    QLabel *titleLab() const { return m_titleLab; }
    QLabel *timeLab() const { return m_timeLab; }
    QWidget *lineView() const { return m_lineView; }

    void bgTap();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<VQHistoryListModel> m_model;
    QLabel *m_titleLab;
    QLabel *m_timeLab;
    QWidget *m_lineView;
};
