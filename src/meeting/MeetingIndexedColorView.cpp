/*
 * Builds a colour swatch, a rounded fill with a check mark icon over it, that starts unselected;
 * showSelected keeps the inherited selected flag and the icon's visibility in step.
 */
#include "meeting/MeetingIndexedColorView.h"

#include "uikit/ImageView.h"
#include "uikit/ViewLayer.h"

MeetingIndexedColorView::MeetingIndexedColorView(int index, const QColor &color, QWidget *parent)
    : SettingSelectColorView(parent)
    , colorIndex(index) {
    iconImg()->setImageName(QStringLiteral("colorgou"));
    ViewLayer *layer = ViewLayer::of(colorV());
    layer->setCornerRadius(5);
    layer->setBackgroundColor(color);
    setColorHeight(30);
    setCursor(Qt::PointingHandCursor);
    showSelected(false);
}

void MeetingIndexedColorView::showSelected(bool selected) {
    setIsSelect(selected);
    iconImg()->setVisible(selected);
}
