#include "app/SettingsWiring.h"

#include "core/PageHooks.h"
#include "settings/SettingMainVC.h"

void SettingsWiring::install() {
    PageHooks::shared().settingsPage = [] { return new SettingMainVC; };
}
