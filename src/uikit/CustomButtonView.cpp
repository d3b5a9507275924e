/*
 * Makes an option button from a layer border, two labels and a check picture, with the selected
 * fill painted by hand. Both constructors end in setupLayout, which builds the subviews from the
 * fields, so the fields must hold their values by then. A click only runs onTapAction; the
 * selected state changes through setSelected alone.
 */
#include "uikit/CustomButtonView.h"
#include "core/AppTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "uikit/ClickRecognizer.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

CustomButtonView::CustomButtonView(QWidget *parent)
    : LayoutView(parent) {
    setupLayout();
}

CustomButtonView::CustomButtonView(const QString &title_, const QString &subTitle_,
                                   const QColor &subTitleColor_, const QString &imageName, QWidget *parent)
    : LayoutView(parent)
    , title(title_)
    , subTitle(subTitle_)
    , subTitleColor(subTitleColor_)
    , image(imageName) {
    setupLayout();
}

void CustomButtonView::setupLayout() {
    ViewLayer *layer = ViewLayer::of(this);
    layer->setCornerRadius(8);
    layer->setBorderWidth(1);
    layer->setBorderColor(QColor(Qt::gray));
    layer->setBackgroundColor(Qt::transparent);

    m_titleLabel = ViewStyle::makeLabel(this, title, 13, Qt::black, Qt::AlignCenter, false);
    m_subLabel = ViewStyle::makeLabel(this, subTitle, 11, subTitleColor, Qt::AlignCenter, false);
    m_imageView = new ImageView(image, this);
    m_imageView->hide();
    // The children let the mouse through, so a press on a label or the picture reaches the button
    // itself, where the recogniser is attached.
    for (QWidget *w : {static_cast<QWidget *>(m_titleLabel), static_cast<QWidget *>(m_subLabel),
                       static_cast<QWidget *>(m_imageView)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);

    ClickRecognizer::attach(this, this, [this] { viewTapped(); });
    layoutSubviews();
}

void CustomButtonView::setSelected(bool selected) {
    m_selected = selected;
    update();
    m_imageView->setVisible(selected);
    // The grey border gives way to the fill that paintEvent draws once update has taken effect.
    ViewLayer::of(this)->setBorderWidth(selected ? 0 : 1);
}

void CustomButtonView::viewTapped() {
    if (onTapAction)
        onTapAction();
}

void CustomButtonView::paintEvent(QPaintEvent *) {
    // Selected: a light mint fill inside the curved box.
    if (!m_selected)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The radius repeats the layer's corner radius from setupLayout; change both together or the
    // fill and the border no longer match.
    path.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(path, rgbColor(214, 242, 236));
}

void CustomButtonView::layoutSubviews() {
    // Title centred 11 left of the button's centre; subtitle at its right, raised by 8, but
    // never over the button's edge: a low button raises it less.
    const QSize t = m_titleLabel->sizeHint();
    const QPoint c(width() / 2 - 11, height() / 2);
    m_titleLabel->setGeometry(c.x() - t.width() / 2, c.y() - t.height() / 2, t.width(), t.height());
    const QSize s = m_subLabel->sizeHint();
    const int border = 1;
    // In a button 24 high with a subtitle 14 high, 12 - 8 - 7 gives -3, so the subtitle is held at
    // 1, just inside the border. At 40 high, 20 - 8 - 7 puts it at 5.
    m_subLabel->setGeometry(m_titleLabel->geometry().right() + 1, std::max(border, c.y() - 8 - s.height() / 2),
                            s.width(), s.height());
    m_imageView->setGeometry(width() - 16, height() - 16, 16, 16);
}
