#include "uikit/LoadingView.h"

#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

LoadingView::LoadingView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_sharedView(new QWidget(this))
    , m_bgView(new QWidget(this))
    , m_progressLab(new ProgressIndicator(m_bgView))
    , m_tipLab(
          ViewStyle::makeLabel(this, QStringLiteral("加载中。。。"), 15, Qt::black, Qt::AlignCenter, false)) {
    ViewLayer::of(m_sharedView)->setBackgroundColor(QColor(0, 0, 0, 77));
    ViewLayer::of(m_sharedView)->setCornerRadius(5);
    ViewLayer::of(m_bgView)->setBackgroundColor(Qt::white);
    ViewLayer::of(m_bgView)->setCornerRadius(5);
    m_tipLab->setFont(ViewStyle::font(15, QFont::Black));
    layoutSubviews();
}

void LoadingView::layoutSubviews() {
    m_sharedView->setGeometry(rect());
    const QRect box((width() - 110) / 2, (height() - 100) / 2, 110, 100);
    m_bgView->setGeometry(box);
    // The spinner's centre lies 20 above the box's centre; the text 10 below the spinner.
    m_progressLab->setGeometry((110 - 40) / 2, 50 - 20 - 20, 40, 40);
    const QSize t = m_tipLab->sizeHint();
    const int top = box.y() + m_progressLab->geometry().bottom() + 1 + 10;
    m_tipLab->setGeometry((width() - t.width()) / 2, top, t.width(), t.height());
    m_tipLab->raise();
}
