#include "uikit/CustomButtonView.h"

#include <QMouseEvent>
#include <QPainter>

CustomButtonView::CustomButtonView(QWidget *parent)
    : QWidget(parent) {
    setupLayout();
}

void CustomButtonView::setupLayout() {
    m_titleLabel = new QLabel(title, this);
    QFont f = m_titleLabel->font();
    f.setPixelSize(13);
    m_titleLabel->setFont(f);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_subLabel = new QLabel(subTitle, this);
    f.setPixelSize(11);
    m_subLabel->setFont(f);
    m_subLabel->setAlignment(Qt::AlignCenter);
    m_imageView = new QLabel(this);
    m_imageView->setPixmap(image);
    m_imageView->setFixedSize(16, 16);
    m_imageView->setScaledContents(true);
    m_imageView->hide();
    setCursor(Qt::PointingHandCursor);
}

void CustomButtonView::setSelected(bool selected) {
    m_selected = selected;
    m_imageView->setVisible(selected);
    update();
}

void CustomButtonView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(214, 242, 236));
    } else {
        p.setPen(QPen(Qt::gray, 1));
        p.setBrush(Qt::NoBrush);
    }
    p.drawRoundedRect(r, 8, 8);
}

void CustomButtonView::resizeEvent(QResizeEvent *) {
    m_subLabel->setStyleSheet(QStringLiteral("color: %1;").arg(subTitleColor.name()));
    const QSize t = m_titleLabel->sizeHint();
    const QSize s = m_subLabel->sizeHint();
    const int cx = width() / 2 - 11;
    const int cy = height() / 2;
    m_titleLabel->setGeometry(cx - t.width() / 2, cy - t.height() / 2, t.width(), t.height());
    m_subLabel->setGeometry(m_titleLabel->geometry().right() + 1, cy - 8 - s.height() / 2, s.width(),
                            s.height());
    m_imageView->move(width() - 16, height() - 16);
}

void CustomButtonView::mousePressEvent(QMouseEvent *event) {
    event->accept();
}

void CustomButtonView::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTapAction)
        onTapAction();
}
