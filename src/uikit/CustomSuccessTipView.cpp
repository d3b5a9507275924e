#include "uikit/CustomSuccessTipView.h"

#include "uikit/ClickRecognizer.h"
#include "uikit/ViewStyle.h"

CustomSuccessTipView::CustomSuccessTipView(QWidget *parent)
    : HomeOverlayView(QSize(300, 200), Qt::white, false, parent)
    , m_tipLab(addMessage(QStringLiteral("保存成功"), 15, ViewStyle::themeGreen()))
    , m_tip1Lab(ViewStyle::makeLabel(this, QStringLiteral("路径:/Users/xxx/Desktop"), 15, Qt::black))
    , m_bgImg(addImage(QStringLiteral("success")))
    , m_sureBtn(addButton(QStringLiteral("确定"), ViewStyle::themeGreen())) {
    m_tip1Lab->hide();
    ClickRecognizer::attach(m_sureBtn, this, [this] { didTap1(); });
}

void CustomSuccessTipView::layoutPanel() {
    placeCentred(m_bgImg, 40, QSize(60, 60));
    placeMessage(m_tipLab, m_bgImg->geometry().bottom() + 1 + 5, panelSize().width() - 20, false);
    placeCentred(m_sureBtn, panelSize().height() - 20 - 40, QSize(220, 40));
}
