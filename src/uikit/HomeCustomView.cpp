/*
 * Centres one label at its natural size in the view.
 */
#include "uikit/HomeCustomView.h"

#include "uikit/ViewStyle.h"

HomeCustomView::HomeCustomView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_titleLab(ViewStyle::makeLabel(this, QString(), 14, Qt::black, Qt::AlignCenter, false)) {
    // Presses pass through the label to this view, where the page's click recogniser sits.
    m_titleLab->setAttribute(Qt::WA_TransparentForMouseEvents);
    layoutSubviews();
}

void HomeCustomView::layoutSubviews() {
    const QSize s = m_titleLab->sizeHint();
    m_titleLab->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}
