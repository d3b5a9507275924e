#pragma once

#include <QRectF>
#include <QSizeF>

enum class ProgressHUDPosition { top, center, bottom };

// Geometry of the progress overlay's panel, worked out without widgets. Lengths are device
// independent pixels; the results are in the container's coordinates (y grows downwards).
struct ProgressHUDLayout {
    struct Input {
        QSizeF container;       // W × H
        QSizeF indicator;       // bounds of the indicator view, (0, 0) without one
        bool drawnIcon = false; // determinate / info / success / error: the HUD draws an icon
        QSizeF label;           // the status text on one line, (0, 0) when empty
        double margin = 18;
        double padding = 4;
        double spinnerSize = 60;
        ProgressHUDPosition position = ProgressHUDPosition::bottom;
    };

    QSizeF size; // the panel
    QRectF panel;
    QRectF indicator; // empty without an indicator
    QRectF label;
    QRectF icon; // the drawn icon's square (spinnerSize), valid when drawnIcon

    static ProgressHUDLayout compute(const Input &in);
};
