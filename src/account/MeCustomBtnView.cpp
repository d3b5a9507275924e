/*
 * Places a 15 by 15 icon and, 5 to its right, the title, both centred vertically. The title is
 * measured during layout, so text set later needs another layout.
 */
#include "account/MeCustomBtnView.h"

#include "uikit/ViewStyle.h"

MeCustomBtnView::MeCustomBtnView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_iconImg(new ImageView(this))
    , m_titleLab(ViewStyle::makeLabel(this, QString(), 14, Qt::black, Qt::AlignLeft | Qt::AlignVCenter, false)) {}

void MeCustomBtnView::layoutSubviews() {
    m_iconImg->setGeometry(10, (height() - 15) / 2, 15, 15);
    const QSize title = m_titleLab->sizeHint();
    m_titleLab->setGeometry(10 + 15 + 5, (height() - title.height()) / 2, title.width(), title.height());
}
