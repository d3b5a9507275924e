#include "home/AIPanelPlaceholder.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

AIPanelPlaceholder::AIPanelPlaceholder(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("aiPanelPlaceholder"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AIPanelPlaceholder::paintEvent(QPaintEvent *event) {
    QPainter(this).fillRect(event->rect(), Qt::white);
    if (m_drawn)
        return;
    m_drawn = true;
    // The backing store is flushed once this paint returns; the signal follows it.
    QTimer::singleShot(0, this, &AIPanelPlaceholder::drawnOnce);
}
