/*
 * Shows one session as a numbered title over its time, with a separator at the bottom. setModel()
 * keeps a copy and updateContent() writes it to the labels; the layout places the labels, while
 * resizeEvent() places the line.
 */
#include "historyui/HistoryListCell.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "historyui/TranslateCellBase.h"
#include "platform/log/LogPrint.h"

HistoryListCell::HistoryListCell(QWidget *parent)
    : QWidget(parent)
    , m_titleLab(TranslateCellBase::makeLabel(Qt::black, this))
    , m_timeLab(TranslateCellBase::makeLabel(Qt::black, this))
    , m_lineView(new QWidget(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 15, 0, 15);
    layout->setSpacing(5);
    layout->addWidget(m_titleLab);
    layout->addWidget(m_timeLab);
    // Without this the line would not paint the palette colour set below.
    m_lineView->setAutoFillBackground(true);
    QPalette p = m_lineView->palette();
    p.setColor(QPalette::Window, QColor::fromRgbF(0.976f, 0.976f, 0.976f));
    m_lineView->setPalette(p);
}

void HistoryListCell::setModel(const VQHistoryListModel &model) {
    m_model = model;
    updateContent();
}

void HistoryListCell::updateContent() {
    // Before the first setModel() there is nothing to show, so the labels stay as they are.
    if (!m_model)
        return;
    // The index counts from 0 and the display from 1: index 0 with title "Talk" gives "1.Talk".
    m_titleLab->setText(QString::number(m_model->index + 1) + QLatin1Char('.') + m_model->title);
    m_timeLab->setText(m_model->time);
}

void HistoryListCell::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The bottom pixel row, 15 pixels in from both sides. A cell narrower than 30 pixels gets a
    // width of 0 instead of a negative one.
    m_lineView->setGeometry(15, height() - 1, qMax(0, width() - 30), 1);
}

void HistoryListCell::bgTap() {
    logPrint(QStringLiteral("111"));
}

void HistoryListCell::mousePressEvent(QMouseEvent *event) {
    logPrint(QStringLiteral("mouseDown: HistoryListCell"));
    // Accepting the event keeps Qt from passing it on to the parent widget; the release is treated
    // likewise.
    event->accept();
}

void HistoryListCell::mouseReleaseEvent(QMouseEvent *event) {
    logPrint(QStringLiteral("mouseUp: HistoryListCell"));
    event->accept();
}
