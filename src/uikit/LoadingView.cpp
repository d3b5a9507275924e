/*
 * Shows a spinner and a short text over a host widget: present() sets the text, attaches the
 * overlay and starts the spinner, and dismiss() stops it before detaching.
 */
#include "uikit/LoadingView.h"

#include "uikit/ViewStyle.h"

LoadingView::LoadingView(QWidget *parent)
    : OverlayView(QSize(110, 100), {QColor(0, 0, 0, 77), 5, Qt::white, 5}, parent)
    , m_progressLab(new ProgressIndicator(bgView()))
    , m_tipLab(
          ViewStyle::makeLabel(this, QStringLiteral("加载中。。。"), 15, Qt::black, Qt::AlignCenter, false)) {
    m_tipLab->setFont(ViewStyle::font(15, QFont::Black));
    layoutNow();
}

void LoadingView::layoutPanel() {
    const QRect box = bgView()->geometry();
    // The spinner's centre lies 20 above the box's centre; the text 10 below the spinner.
    m_progressLab->setGeometry((110 - 40) / 2, 50 - 20 - 20, 40, 40);
    const QSize t = m_tipLab->sizeHint();
    // The spinner's geometry is relative to the box, the label's to the overlay, hence box.y().
    // The spinner covers rows 10 to 49, so the text starts 60 below the box's top.
    const int top = box.y() + m_progressLab->geometry().bottom() + 1 + 10;
    m_tipLab->setGeometry((width() - t.width()) / 2, top, t.width(), t.height());
    m_tipLab->raise();
}

void LoadingView::present(QWidget *host, const QString &text) {
    m_tipLab->setText(text);
    attach(host);
    m_progressLab->startAnimation();
}

void LoadingView::dismiss() {
    m_progressLab->stopAnimation();
    detach();
}
