#include "screen/ToolBarGeometry.h"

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

QRect ToolBarGeometry::barFrame(const QRect &selection) {
    return {selection.x() + selection.width() - kWidth, selection.y() + selection.height(), kWidth, kHeight};
}
