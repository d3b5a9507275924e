#pragma once

#include <QLabel>
#include <QPointer>

#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"
#include "uikit/OverlayView.h"

// The anatomy the home overlays share: a backdrop dimmed to black at alpha 0.2 over the whole
// host and a centred panel of fixed size holding a background picture, a close image, a
// title, an icon, a message and buttons. The backdrop and the close image take the overlay
// away (didTap1). Subclasses build their parts in their constructor and place them in
// layoutPanel().
class HomeOverlayView : public OverlayView {
    Q_OBJECT
public:
    // Removes the overlay from its host.
    void didTap1();
    // The panel's own click: absorbed, nothing happens.
    void didTap() {}

protected:
    HomeOverlayView(const QSize &panelSize, const QColor &panelColor, bool backdropDismisses,
                    QWidget *parent = nullptr);

    // Parts built on the panel, each with the look the overlays share.
    ImageView *addImage(const QString &name);
    ImageView *addCloseImage();
    QLabel *addTitle(const QString &text);
    QLabel *addMessage(const QString &text, int pixelSize, const QColor &color,
                       QFont::Weight weight = QFont::Normal);
    // Layer-backed, corner radius 20, white 15-point title, no arrow.
    CustomButton *addButton(const QString &title, const QColor &background,
                            const QColor &titleColor = Qt::white);
    void absorbPanelClicks();

    // Positions of the parts inside the panel (panel coordinates).
    void layoutPanel() override = 0;

    // Shared placements.
    void placeCloseImage(QWidget *close) const {
        close->setGeometry(panelSize().width() - 10 - 20, 20, 20, 20);
    }
    void placeTitle(QWidget *title) const;
    // Centred horizontally at y with the given size.
    void placeCentred(QWidget *w, int y, const QSize &size) const;
    // A wrapping label centred horizontally at y, at most maxWidth wide (its natural width
    // when that is smaller and fixedWidth is false).
    void placeMessage(QLabel *label, int y, int maxWidth, bool fixedWidth) const;
};
