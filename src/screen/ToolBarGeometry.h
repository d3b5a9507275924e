#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// The tool bar under a selection: three buttons that each report a code.
class ToolBarGeometry {
public:
    enum Code { cancel = 0, save = 1, translate = 2 };
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 40;
    static constexpr int kButtons = 3;

    // Button i (0 "翻译", 1 "保存区域", 2 "取消") inside a bar of the given height, y-down:
    // 90 x 26 at x = 10 + 105 i, resting on the bar's bottom edge.
    static QRect buttonFrame(int index, int barHeight = kHeight);
    static QString title(int index);
    static Code code(int index);

    // The bar hangs under the selection, right edges aligned, 340 x 40 (y-down), kept inside
    // bounds (the overlay's screen): see placeBeside.
    static QRect barFrame(const QRect &selection, const QRect &bounds);

    // A control of the given size under the selection, right edges aligned; where the screen
    // ends below the selection, above it; where there is no room above either (a selection of
    // the whole screen height), inside it along its bottom edge. Always moved left or right as
    // far as needed to lie within bounds, so there is something to click.
    static QRect placeBeside(const QRect &selection, const QSize &size, const QRect &bounds);
};
