/*
 * Turns container, indicator and label sizes into the panel's rectangles in a single pass that
 * keeps no state. Heights are summed first, then widths are capped to the container, then the
 * panel is placed and its contents are stacked from its lower edge. Every rectangle but the icon
 * square passes through one flip from upward to downward y.
 */
#include "uikit/ProgressHUDLayout.h"

#include <algorithm>
#include <cmath>

ProgressHUDLayout ProgressHUDLayout::compute(const Input &in) {
    // Worked out with y growing upwards from the container's bottom edge, then flipped.
    const double W = in.container.width();
    const double H = in.container.height();
    const double m = in.margin;
    const double p = in.padding;
    const double s = in.spinnerSize;

    // An unset size (QSizeF() is -1 × -1) counts as none.
    double iw = std::max(0.0, in.indicator.width());
    double ih = std::max(0.0, in.indicator.height());
    if (in.drawnIcon) {
        iw = 0;
        ih = s;
    }
    const double lw = std::max(0.0, in.label.width());
    const double lh = std::max(0.0, in.label.height());
    const bool hasI = ih > 0;
    const bool hasL = lh > 0;

    // The padding counts twice when indicator and label are both present. With margin 18, padding
    // 4, indicator 60 and label 22 this gives 36 + 60 + 4 + 22 + 4 = 126.
    const double PH = 2 * m + ih + (hasI ? p : 0) + lh + (hasI && hasL ? p : 0);
    // Capping the contents at W - 4m keeps the panel, which adds 2m, within W - 2m.
    const double maxW = W - 4 * m;
    const double iw2 = std::min(iw, maxW);
    const double lw2 = std::min(lw > 0 ? lw + 10 : lw, maxW);
    const double PW = 2 * m + std::max(std::max(iw2, 0.0), lw2);

    double d = 0;
    if (in.position == ProgressHUDPosition::top)
        d = H / 5;
    else if (in.position == ProgressHUDPosition::bottom)
        d = -H / 5;
    // y still grows upwards here, so the negative d of the bottom position lowers the panel.
    const double panelBottom = std::round((H - PH) / 2) + d;
    const double b = panelBottom + m;

    auto flip = [H](double x, double yUp, double w, double h) { return QRectF(x, H - yUp - h, w, h); };

    ProgressHUDLayout out;
    out.size = QSizeF(PW, PH);
    out.panel = flip(std::round((W - PW) / 2), panelBottom, PW, PH);
    if (hasI && !in.drawnIcon)
        out.indicator = flip(std::round((W - iw2) / 2), b + p + (hasL ? p + lh : 0), iw2, ih);
    out.label = flip(std::round((W - lw2) / 2), hasI ? b - p : b, lw2, lh);
    // The icon square is centred 0.9 s below the panel's top edge.
    const double cx = out.panel.x() + PW / 2;
    const double cy = out.panel.top() + 0.9 * s;
    out.icon = QRectF(cx - s / 2, cy - s / 2, s, s);
    return out;
}
