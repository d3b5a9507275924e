/*
 * Uses the hidden state of m_button as the sign that the list follows its end. While the button is
 * hidden, new or growing content scrolls to the end; once updateScrollButton() shows it, the
 * position is left alone until the reader gets close to the end again or clicks it. The scroll
 * bar's signals keep that state current, and m_rows mirrors the order of the rows in m_layout.
 */
#include "ai/InterviewRowList.h"

#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/dispatch/MainQueue.h"
#include "uikit/NamedImage.h"

InterviewRowList::InterviewRowList(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_layout(new QVBoxLayout(m_content))
    , m_button(new QPushButton(this)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows are drawn over the window's own background.
    m_content->setObjectName(QStringLiteral("interviewRows"));
    setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget, #interviewRows { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    // Takes up the spare height below the rows, so a few rows stay at the top; it has to remain
    // the last item.
    m_layout->addStretch();
    setWidget(m_content);

    m_button->setFixedSize(30, 30);
    m_button->setFlat(true);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setIcon(QIcon(NamedImage::resourcePath(QStringLiteral("interview_down"))));
    m_button->setIconSize(QSize(30, 30));
    m_button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_button->hide();
    connect(m_button, &QPushButton::clicked, this, &InterviewRowList::scrollToBottom);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &InterviewRowList::updateScrollButton);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int) {
        // The range can grow after contentChanged() has already scrolled, so the new end is sought
        // again here. This goes before updateScrollButton(), which would otherwise measure from
        // the old position and could show the button, ending the following.
        if (m_button->isHidden())
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        updateScrollButton();
    });
}

void InterviewRowList::appendRow(QWidget *row) {
    // The count includes the stretch: with two rows it is 3, so the new row goes in at index 2,
    // just before the stretch.
    m_layout->insertWidget(m_layout->count() - 1, row);
    m_rows << row;
    contentChanged();
}

void InterviewRowList::removeLastRow() {
    if (m_rows.isEmpty())
        return;
    // The list owns its rows: deleting the widget also takes it out of the layout, and pointers
    // got from row() become invalid.
    delete m_rows.takeLast();
    contentChanged();
}

void InterviewRowList::clear() {
    qDeleteAll(m_rows);
    m_rows.clear();
    contentChanged();
}

void InterviewRowList::contentChanged() {
    m_content->adjustSize();
    if (m_button->isHidden())
        scrollToBottom();
}

void InterviewRowList::scrollToBottom() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    m_button->hide();
}

// For a content of 1000 and a visible height of 300, a top of 580 leaves exactly 120 below and no
// button; a top of 579 leaves 121 and shows it.
bool InterviewRowList::buttonShown(int contentHeight, int visibleTop, int visibleHeight) {
    if (contentHeight <= visibleHeight)
        return false;
    return contentHeight - (visibleTop + visibleHeight) > kFollowDistance;
}

void InterviewRowList::updateScrollButton() {
    const QScrollBar *bar = verticalScrollBar();
    const int visibleHeight = viewport()->height();
    // The bar's maximum is the content height less the visible height, so this sum gives the
    // content height back; when everything fits, the maximum is 0 and the button hides.
    const int contentHeight = bar->maximum() + visibleHeight;
    if (bar->value() + visibleHeight == contentHeight)
        m_button->hide();
    else
        m_button->setVisible(buttonShown(contentHeight, bar->value(), visibleHeight));
}

// The button is a child of the scroll area, not of the content, so it keeps its corner while the
// rows move and must be raised above the viewport.
void InterviewRowList::placeButton() {
    m_button->move(width() - 10 - m_button->width(), height() - 10 - m_button->height());
    m_button->raise();
}

void InterviewRowList::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    placeButton();
}
