#include "app/SettingsWiring.h"

#include "home/HomeFeaturePages.h"
#include "settings/SystemSettingVC.h"

void SettingsWiring::install() {
    HomeFeaturePages::shared().settingsPage = [](HomeVC *) { return new SystemSettingVC; };
}
