/*
 * Lays tag buttons out in wrapping rows and sets its own height to fit. layoutTags() creates and
 * measures the buttons; each resize then places them again from the stored sizes.
 */
#include "ai/TagContainerView.h"

#include <QFont>

#include <algorithm>

TagContainerView::TagContainerView(QWidget *parent)
    : QWidget(parent) {}

TagContainerView::Placement TagContainerView::place(const QList<QSize> &naturalSizes, int rowLimit) {
    Placement p;
    int x = 0;
    int y = 0;
    for (const QSize &natural : naturalSizes) {
        const int width = natural.width() + 20;
        const int height = natural.height() + 8;
        // The check on x keeps a tag wider than the limit from leaving an empty row. With a limit
        // of 200, two tags of natural size 100 by 16 take 120 each; the second would end at 248,
        // so it moves to y = 28.
        if (x > 0 && x + width > rowLimit) {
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
    // Button pointers obtained before this call are invalid afterwards.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_naturalSizes.clear();
    QFont font;
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    for (const QString &tag : tags) {
        auto *button = new QPushButton(tag, this);
        button->setFont(font);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, button] { Q_EMIT tagTapped(button); });
        m_buttons << button;
        m_naturalSizes << QSize(metrics.horizontalAdvance(tag), metrics.height());
    }
    return placeButtons();
}

int TagContainerView::placeButtons() {
    // Until the widget has been given a size, width() is only Qt's default, so the full row limit
    // applies.
    const int limit = width() > 0 && testAttribute(Qt::WA_Resized) ? std::min(kRowLimit, width()) : kRowLimit;
    const Placement p = place(m_naturalSizes, limit);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(p.frames[i]);
    setFixedHeight(p.height);
    return p.height;
}

void TagContainerView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeButtons();
}
