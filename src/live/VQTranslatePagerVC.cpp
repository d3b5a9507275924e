#include "live/VQTranslatePagerVC.h"

#include "core/VQGlobalOptionManager.h"
#include "platform/notify/NotificationCenter.h"

VQTranslatePagerVC::VQTranslatePagerVC(QWidget *parent)
    : QWidget(parent) {
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, VQGlobalOptionManager::kChangTranslateSetting,
                       [this](const Notification &) { toChangeFontsize(); });
    center.addObserver(this, VQGlobalOptionManager::kChangTranslateSettingMic,
                       [this](const Notification &) { toChangeMic(); });
}

VQTranslatePagerVC::~VQTranslatePagerVC() {
    NotificationCenter::defaultCenter().removeObserver(this);
}

void VQTranslatePagerVC::cancelApplePreflight() {
    m_preflightId = 0;
}

void VQTranslatePagerVC::applyPlayingState() {
    if (!isPlaying)
        stopSession();
}

void VQTranslatePagerVC::stopSession() {
    VQGlobalOptionManager::shared().setIsTranslate(false);
    if (timeTimer)
        timeTimer->stop();
}

void VQTranslatePagerVC::toChangeFontsize() {
    update();
}

void VQTranslatePagerVC::toChangeMic() {
    update();
}
