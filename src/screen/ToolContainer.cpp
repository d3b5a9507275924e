/*
 * Builds the strip's buttons from ToolBarGeometry's titles and codes, and passes each click on
 * through the toolClick callback. The buttons get their places in resizeEvent, from the strip's
 * current height.
 */
#include "screen/ToolContainer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "screen/ToolBarGeometry.h"

ToolContainer::ToolContainer(QWidget *parent)
    : QWidget(parent) {
    for (int i = 0; i < ToolBarGeometry::kButtons; ++i) {
        auto *b = new QPushButton(ToolBarGeometry::title(i), this);
        b->setFocusPolicy(Qt::NoFocus);
        const int code = ToolBarGeometry::code(i);
        connect(b, &QPushButton::clicked, this, [this, code] {
            // Clicks do nothing until the strip's user has set toolClick.
            if (toolClick)
                toolClick(code);
        });
        m_buttons.append(b);
    }
}

void ToolContainer::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setGeometry(ToolBarGeometry::buttonFrame(i, height()));
}

void ToolContainer::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 3, 3);
    p.fillPath(path, QColor(255, 255, 255, 77));
}

void ToolContainer::mousePressEvent(QMouseEvent *event) {
    // An ignored press would travel up to the parent widget, where the overlay could take it for
    // the start of a new selection.
    event->accept();
}

void ToolContainer::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
}
