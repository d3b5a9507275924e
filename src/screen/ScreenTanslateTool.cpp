#include "screen/ScreenTanslateTool.h"

#include "core/UserBaseModel.h"
#include "platform/log/LogPrint.h"

ScreenTanslateTool &ScreenTanslateTool::shared() {
    static ScreenTanslateTool tool;
    return tool;
}

void ScreenTanslateTool::start() {
    if (!UserBaseModel::stored())
        return;
    if (m_running) {
        stop();
        return;
    }
    m_running = true;
    logPrint(QStringLiteral("屏幕翻译开始"));
}

void ScreenTanslateTool::stop() {
    if (!m_running)
        return;
    m_running = false;
    logPrint(QStringLiteral("屏幕翻译结束"));
}
