#include "ai/TagContainerView.h"

#include <QFont>

TagContainerView::TagContainerView(QWidget *parent)
    : QWidget(parent) {}

TagContainerView::Placement TagContainerView::place(const QList<QSize> &naturalSizes) {
    Placement p;
    int x = 0;
    int y = 0;
    for (const QSize &natural : naturalSizes) {
        const int width = natural.width() + 20;
        const int height = natural.height() + 8;
        if (x + width > kRowLimit) {
            y += natural.height() + 12;
            x = 0;
        }
        p.frames << QRect(x, y, width, height);
        x += width + 8;
    }
    p.height = y + 32;
    return p;
}

int TagContainerView::layoutTags(const QStringList &tags) {
    qDeleteAll(m_buttons);
    m_buttons.clear();
    QList<QSize> sizes;
    QFont font;
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    for (const QString &tag : tags) {
        auto *button = new QPushButton(tag, this);
        button->setFont(font);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, button] { Q_EMIT tagTapped(button); });
        m_buttons << button;
        sizes << QSize(metrics.horizontalAdvance(tag), metrics.height());
    }
    const Placement p = place(sizes);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(p.frames[i]);
    setFixedHeight(p.height);
    return p.height;
}
