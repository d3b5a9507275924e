#include "screen/SnipManager.h"

#include "core/UserBaseModel.h"
#include "platform/log/LogPrint.h"

SnipManager &SnipManager::shared() {
    static SnipManager manager;
    return manager;
}

void SnipManager::start() {
    if (!UserBaseModel::stored() || m_running)
        return;
    m_running = true;
    logPrint(QStringLiteral("区域截图开始"));
    // No picking overlay is open, so the picking ends at once.
    stop();
}

void SnipManager::stop() {
    m_running = false;
}
