#include "uikit/CustomTipView.h"

#include "uikit/ViewStyle.h"

CustomTipView::CustomTipView(QWidget *parent)
    : HomeOverlayView(QSize(130, 40), Qt::black, false, parent)
    , m_tipLab(ViewStyle::makeLabel(this, QStringLiteral("提示"), 15, Qt::white)) {
    // The message is centred on the box and as wide as it; a long message wraps and its
    // extra lines reach above and below the box, so it lies over the box, not inside it.
    m_tipLab->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CustomTipView::layoutPanel() {
    const QRect box = bgView()->geometry();
    const int h = std::max(m_tipLab->heightForWidth(box.width()), m_tipLab->fontMetrics().height());
    m_tipLab->setGeometry(box.x(), box.center().y() + 1 - h / 2, box.width(), h);
    m_tipLab->raise();
}
