/*
 * Builds the language bar from a strip holding two rounded halves, each filled by a pop-up with an
 * arrow over it, and a swap icon in the gap between them. The initialiser list passes earlier
 * members as parents to later ones, so the members must stay declared with parents before
 * children. Sizes and positions are set in layoutSubviews alone, from the current size.
 */
#include "uikit/DocTranslateTopView.h"

#include "uikit/PopUpButton.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {

QWidget *whiteRounded(QWidget *parent) {
    auto *view = new QWidget(parent);
    ViewLayer *layer = ViewLayer::of(view);
    layer->setBackgroundColor(Qt::white);
    layer->setCornerRadius(20);
    return view;
}

QComboBox *makePopUp(QWidget *parent) {
    // The bar draws its own arrows.
    return PopUpButton::make(parent, 14, false);
}

} // namespace

DocTranslateTopView::DocTranslateTopView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_bgView(whiteRounded(this))
    , m_bg1View(whiteRounded(m_bgView))
    , m_bg2View(whiteRounded(m_bgView))
    , m_sourceBtn(makePopUp(m_bg1View))
    , m_downImg(new ImageView(QStringLiteral("down"), m_bg1View))
    , m_targetBtn(makePopUp(m_bg2View))
    , m_down1Img(new ImageView(QStringLiteral("down"), m_bg2View))
    , m_changeImg(new ImageView(QStringLiteral("translate_change"), m_bgView)) {
    m_changeImg->setProperty("tag", 2);
    // The arrows show the pop-up beneath; a click on them opens it.
    m_downImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_down1Img->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DocTranslateTopView::layoutSubviews() {
    m_bgView->setGeometry(rect());
    const int centre = width() / 2;
    m_bg1View->setGeometry(0, 0, centre - 20, height());
    // At a width of 400 the halves are 180 wide, starting at 0 and 220, and the swap icon, 25
    // wide, starts at 188 in the gap of 40. An odd width gives its spare pixel to the right half.
    m_bg2View->setGeometry(centre + 20, 0, width() - centre - 20, height());
    m_sourceBtn->setGeometry(m_bg1View->rect());
    m_targetBtn->setGeometry(m_bg2View->rect());
    m_downImg->setGeometry(m_bg1View->width() - 20, (height() - 20) / 2, 20, 20);
    m_down1Img->setGeometry(m_bg2View->width() - 20, (height() - 20) / 2, 20, 20);
    m_changeImg->setGeometry(centre - 12, (height() - 25) / 2, 25, 25);
}
