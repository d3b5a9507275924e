#pragma once

#include <QColor>
#include <QSize>

#include "uikit/ClickSwallowingView.h"

// A dimmed overlay laid over a whole host: a backdrop (sharedView) filling the overlay and,
// on it, a panel (bgView) with rounded corners. The overlay keeps every click over it, so
// nothing behind it gets a press; what a click on the backdrop or the panel does is up to the
// subclass (a ClickRecognizer on sharedView() or bgView()). The panel is centred unless the
// subclass places it otherwise; its parts are placed in layoutPanel(), on every resize and
// whenever one of them asks for a new layout.
class OverlayView : public ClickSwallowingView {
    Q_OBJECT
public:
    QWidget *sharedView() const { return m_sharedView; }
    QWidget *bgView() const { return m_bgView; }

    // Adds the overlay above everything else in host and keeps it covering host.
    void attach(QWidget *host);
    // Takes the overlay out of its host; it stays alive for a later attach().
    void detach();

protected:
    struct Look {
        QColor backdrop;
        qreal backdropRadius = 0;
        QColor panel;
        qreal panelRadius = 10;
    };
    OverlayView(const QSize &panelSize, const Look &look, QWidget *parent = nullptr);

    // The panel's size: as designed, but never wider than the overlay less a margin each side,
    // so a card laid over a small window keeps its edges (title, close image) in view.
    QSize panelSize() const;
    // A panel that grows or shrinks with what it shows.
    void setPanelSize(const QSize &size);
    // Where the panel goes, in the overlay's coordinates.
    virtual QRect panelGeometry() const;
    // Positions of the panel's parts.
    virtual void layoutPanel() {}

    // The backdrop over everything, the panel in its place, then the panel's parts.
    void layoutSubviews() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_sharedView;
    QWidget *m_bgView;
    QSize m_panelSize;
};
