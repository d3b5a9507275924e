/*
 * Works out where the tool bar, its buttons and the quick overlay's cancel button go, and which
 * title and code belong to each button position. title and code switch on the same index and have
 * to change together, or a button would do something other than it says.
 */
#include "screen/ToolBarGeometry.h"

#include <algorithm>

QRect ToolBarGeometry::buttonFrame(int index, int barHeight) {
    return {10 + 105 * index, barHeight - 26, 90, 26};
}

QString ToolBarGeometry::title(int index) {
    switch (index) {
    case 0:
        return QStringLiteral("翻译");
    case 1:
        return QStringLiteral("保存区域");
    default:
        return QStringLiteral("取消");
    }
}

ToolBarGeometry::Code ToolBarGeometry::code(int index) {
    switch (index) {
    case 0:
        return translate;
    case 1:
        return save;
    default:
        return cancel;
    }
}

QRect ToolBarGeometry::barFrame(const QRect &selection, const QRect &bounds) {
    return placeBeside(selection, QSize(kWidth, kHeight), bounds);
}

QRect ToolBarGeometry::placeBeside(const QRect &selection, const QSize &size, const QRect &bounds) {
    // Added up by hand because QRect::bottom() is one less than y + height.
    const int below = selection.y() + selection.height();
    int y = below;
    // In 1920 x 1080 with a height of 40, a selection from 900 to 1060 would need 1100, so the bar
    // goes to 860. For a full-height selection, above is -40, so it goes to 1040.
    if (below + size.height() > bounds.y() + bounds.height()) {
        const int above = selection.y() - size.height();
        y = above >= bounds.y() ? above : below - size.height();
    }
    // Inside the screen even when the selection itself reaches past it.
    y = std::clamp(y, bounds.y(), std::max(bounds.y(), bounds.y() + bounds.height() - size.height()));
    const int right = selection.x() + selection.width();
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires, when the control is wider than the bounds.
    const int x = std::clamp(right - size.width(), bounds.x(),
                             std::max(bounds.x(), bounds.x() + bounds.width() - size.width()));
    return {QPoint(x, y), size};
}
