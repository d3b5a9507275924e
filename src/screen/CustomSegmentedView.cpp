/*
 * Lays a row of transparent buttons over a coloured pill and keeps both in step with one index.
 * Clicks and callers take the same path: setSelectedIndex stores the index, then updateSelection
 * slides the pill, recolours the buttons and reports. The constructor runs updateSelection before
 * a caller can set onValueChanged, so the initial index 0 goes unreported.
 */
#include "screen/CustomSegmentedView.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>

namespace {
const QColor kTheme(15, 227, 189);
}

CustomSegmentedView::CustomSegmentedView(const QStringList &titles, QWidget *parent)
    : QWidget(parent)
    , m_titles(titles)
    , m_pill(new QWidget(this)) {
    // The pill is created before the buttons, so it stacks beneath them and shows through their
    // transparent backgrounds.
    m_pill->setAttribute(Qt::WA_StyledBackground);
    m_pill->setStyleSheet(QStringLiteral("background: rgb(15,227,189); border-radius: 15px;"));
    m_pill->setVisible(!titles.isEmpty());
    for (int i = 0; i < titles.size(); ++i) {
        auto *b = new QPushButton(titles.at(i), this);
        b->setFlat(true);
        b->setFocusPolicy(Qt::NoFocus);
        QFont f = b->font();
        f.setPixelSize(14);
        b->setFont(f);
        connect(b, &QPushButton::clicked, this, [this, i] { setSelectedIndex(i); });
        m_buttons.append(b);
    }
    layoutItems();
    updateSelection();
}

double CustomSegmentedView::itemWidth() const {
    return m_titles.isEmpty() ? 0 : kWidth / m_titles.size();
}

void CustomSegmentedView::setSelectedIndex(int index) {
    m_selectedIndex = index;
    updateSelection();
}

void CustomSegmentedView::layoutItems() {
    // Each x is truncated from the exact multiple, so rounding does not add up: four titles give
    // 72.75 each, hence x at 0, 72, 145 and 218.
    const double w = itemWidth();
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setGeometry(int(w * i), 0, int(w), height());
    m_pill->setGeometry(int(pillX(m_selectedIndex)), 5, int(w), std::max(0, height() - 10));
}

void CustomSegmentedView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutItems();
}

void CustomSegmentedView::updateSelection() {
    if (!m_titles.isEmpty()) {
        // No start value is set, so the slide begins wherever the pill is now.
        auto *slide = new QPropertyAnimation(m_pill, "pos", m_pill);
        slide->setDuration(200);
        slide->setEndValue(QPoint(int(pillX(m_selectedIndex)), 5));
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        const bool on = i == m_selectedIndex;
        m_buttons.at(i)->setStyleSheet(
            on ? QStringLiteral("color: white; border: none; background: transparent;")
               : QStringLiteral("color: black; border: none; background: transparent;"));
    }
    if (onValueChanged)
        onValueChanged(m_selectedIndex);
}

void CustomSegmentedView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kTheme, 1));
    p.setBrush(Qt::white);
    // The half-point inset keeps the one-point pen wholly inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}
