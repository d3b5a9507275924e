/*
 * Paints the selected part of a screen: the matching piece of the frozen picture, then either a
 * thin outline or a frame with handles. Two child labels lie on top, one for the progress tip and
 * one for the translated picture, and while the latter is visible no outline is drawn. Handle
 * positions are worked out from the current size at each call, so they need no update when the
 * selection changes.
 */
#include "screen/SnipDrawView.h"

#include <QPainter>

SnipDrawView::SnipDrawView(QWidget *parent)
    : QWidget(parent)
    , m_translatImgV(new QLabel(this))
    , m_tipLab(new QLabel(QStringLiteral("翻译中。。。"), this)) {
    m_translatImgV->setScaledContents(true);
    m_translatImgV->hide();
    QFont font = m_tipLab->font();
    font.setPixelSize(14);
    m_tipLab->setFont(font);
    m_tipLab->setAlignment(Qt::AlignCenter);
    m_tipLab->setStyleSheet(QStringLiteral("color: rgb(51,51,51); background: white;"));
    m_tipLab->hide();
}

void SnipDrawView::setHandlesHidden(bool hidden) {
    m_handlesHidden = hidden;
    update();
}

// Nothing here reacts to a resize, so this must be called again after the text or the selection's
// size changes. A text 40 wide gives max(70, 50) = 70; in a 300 x 100 selection the tip then sits
// at (115, 37).
void SnipDrawView::layoutTip() {
    const int w = std::max(70, m_tipLab->sizeHint().width() + 10);
    m_tipLab->setGeometry((width() - w) / 2, (height() - 25) / 2, w, 25);
}

// The order is the top row from left to right, the middle left and right, then the bottom row. In
// a 108 x 58 view the middle handles start at x 50 and y 25.
QList<QRect> SnipDrawView::handleFrames() const {
    const int w = width();
    const int h = height();
    const int midX = (w - 8) / 2;
    const int midY = (h - 8) / 2;
    return {QRect(0, 0, 8, 8),        QRect(midX, 0, 8, 8),     QRect(w - 8, 0, 8, 8),
            QRect(0, midY, 8, 8),     QRect(w - 8, midY, 8, 8), QRect(0, h - 8, 8, 8),
            QRect(midX, h - 8, 8, 8), QRect(w - 8, h - 8, 8, 8)};
}

void SnipDrawView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (!m_picture.isNull()) {
        // The source rectangle is in picture pixels, the geometry in points. At a ratio of 2, a
        // view at (100, 50) sized 200 x 100 reads (200, 100, 400, 200). This requires the parent's
        // origin to be the screen's corner.
        const qreal dpr = m_picture.devicePixelRatio();
        const QRectF source(geometry().x() * dpr, geometry().y() * dpr, width() * dpr, height() * dpr);
        p.drawImage(QRectF(rect()), m_picture, source);
    }
    if (m_translatImgV->isVisible())
        return; // the translated picture covers the selection
    p.setBrush(Qt::NoBrush);
    if (!m_handlesHidden) {
        // A pen 4 wide drawn 2 inside the edge fills exactly the outer 4 pixels at 40% black (102
        // of 255). The black line at 4.5 then takes the next pixel inward.
        p.setPen(QPen(QColor(0, 0, 0, 102), 4));
        p.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(QRectF(rect()).adjusted(4.5, 4.5, -4.5, -4.5));
        p.setRenderHint(QPainter::Antialiasing);
        for (const QRect &r : handleFrames()) {
            p.setBrush(Qt::white);
            // The half-pixel inset keeps the 1-wide outline within the 8 x 8 frame.
            p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    } else {
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}
