#include "settings/SettingMainVC.h"

SettingMainVC::SettingMainVC(QWidget *parent)
    : QWidget(parent) {}
