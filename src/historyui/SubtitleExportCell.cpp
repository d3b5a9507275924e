/*
 * Lays out one session row: time, title, three tiles and a line along the lower edge. The tiles
 * are made by one helper that ties a click to a member function, and those functions pass their
 * action number through report() to didSelectItem. The cell keeps only the label texts, not the
 * session or its row, so whoever sets didSelectItem must know which row it stands for.
 */
#include "historyui/SubtitleExportCell.h"

#include <QHBoxLayout>
#include <QLabel>

#include "historyui/TranslateCellBase.h"
#include "uikit/SettingSelectBtnView.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ViewLayer.h"

// The tiles are made before the labels and the line, following the order of the members in the
// class, so tile() must not use those members.
SubtitleExportCell::SubtitleExportCell(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_lookBtn(tile(QStringLiteral("查看"), QColor(15, 227, 189), &SubtitleExportCell::didTap2))
    , m_delBtn(tile(QStringLiteral("删除"), QColor(236, 39, 39), &SubtitleExportCell::didTap))
    , m_exportBtn(tile(QStringLiteral("导出"), QColor(15, 227, 189), &SubtitleExportCell::didTap1))
    , m_codeLab(TranslateCellBase::makeLabel(Qt::black, this))
    , m_nametLab(TranslateCellBase::makeLabel(Qt::black, this))
    , m_line(new QWidget(this)) {
    // Fixed widths make the title start at x 170 whatever the length of the time text, so the
    // columns line up from row to row.
    m_codeLab->setFixedWidth(170);
    m_nametLab->setFixedWidth(220);
    ViewLayer::of(m_line)->setBackgroundColor(QColor(QStringLiteral("#E8E8E8")));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 15, 20, 15);
    layout->setSpacing(0);
    layout->addWidget(m_codeLab, 0, Qt::AlignTop);
    layout->addWidget(m_nametLab, 0, Qt::AlignTop);
    // Pushes the tiles to the right. They take 3 × 45 + 2 × 5 = 145, and with the margin of 20
    // they begin 165 from the row's right edge.
    layout->addStretch(1);
    layout->addWidget(m_lookBtn, 0, Qt::AlignVCenter);
    layout->addSpacing(5);
    layout->addWidget(m_exportBtn, 0, Qt::AlignVCenter);
    layout->addSpacing(5);
    layout->addWidget(m_delBtn, 0, Qt::AlignVCenter);
}

SettingSelectBtnView *SubtitleExportCell::tile(const QString &title, const QColor &color,
                                               void (SubtitleExportCell::*action)()) {
    auto *t = new SettingSelectBtnView(this);
    t->setFixedSize(45, 25);
    t->titleLab()->setText(title);
    QPalette p = t->titleLab()->palette();
    p.setColor(QPalette::WindowText, color);
    t->titleLab()->setPalette(p);
    t->iconImg()->setHidden(true);
    ViewLayer *layer = ViewLayer::of(t);
    layer->setCornerRadius(10);
    layer->setBackgroundColor(Qt::transparent);
    // The member pointer is captured by value, as the parameter is gone by the time of a click.
    ClickRecognizer::attach(t, this, [this, action] { (this->*action)(); });
    return t;
}

void SubtitleExportCell::setModel(const VQHistoryListModel &model) {
    // Both texts are replaced, so a reused cell keeps nothing of the session it showed before.
    m_codeLab->setText(model.time);
    m_nametLab->setText(model.title);
}

void SubtitleExportCell::resizeEvent(QResizeEvent *event) {
    ClickSwallowingView::resizeEvent(event);
    // The line is not in the layout and has to be placed on each resize: in a row 55 high it lies
    // at y 54.
    m_line->setGeometry(0, height() - 1, width(), 1);
}

void SubtitleExportCell::report(int action) {
    // Without a handler a click on a tile has no effect.
    if (didSelectItem)
        didSelectItem(action);
}

void SubtitleExportCell::didTap() {
    report(0);
}
void SubtitleExportCell::didTap1() {
    report(1);
}
void SubtitleExportCell::didTap2() {
    report(2);
}
