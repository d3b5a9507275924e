#pragma once

#include "uikit/LayoutView.h"

// A view whose own mouse presses and releases end at it: they are logged and passed to
// nothing behind it. Click recognisers attached to it, or to its subviews, still fire.
// Overlays, option rows, tiles and the sidebar are built on it.
class ClickSwallowingView : public LayoutView {
    Q_OBJECT
public:
    explicit ClickSwallowingView(QWidget *parent = nullptr);

    // The action overlays attach to their full-size background: it only keeps the click.
    void bgTap();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
