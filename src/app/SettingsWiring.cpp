/*
 * Fills two slots of the same name with different pages: PageHooks gets SettingMainVC,
 * HomeFeaturePages gets SystemSettingVC.
 */
#include "app/SettingsWiring.h"

#include "uikit/PageHooks.h"
#include "home/HomeFeaturePages.h"
#include "settings/SettingMainVC.h"
#include "settings/SystemSettingVC.h"

void SettingsWiring::install() {
    PageHooks::shared().settingsPage = [] { return new SettingMainVC; };
    HomeFeaturePages::shared().settingsPage = [](HomeVC *) { return new SystemSettingVC; };
}
