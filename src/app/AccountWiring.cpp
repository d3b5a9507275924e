#include "app/AccountWiring.h"

#include "account/MeMianVC.h"
#include "app/AppDelegate.h"
#include "core/PageHooks.h"
#include "home/HomeFeaturePages.h"
#include "home/VersionMianVC.h"
#include "platform/dispatch/MainQueue.h"

void AccountWiring::install() {
    HomeFeaturePages &pages = HomeFeaturePages::shared();
    pages.accountPage = [](HomeVC *) { return new MeMianVC; };
    pages.updatePage = [](HomeVC *) { return new VersionMianVC; };
    // The page asking for it is replaced with the home screen: switch once its call returned.
    PageHooks::shared().showSignIn = [] {
        mainQueue().async([] {
            if (AppDelegate *delegate = AppDelegate::shared())
                delegate->showLoginOrHome();
        });
    };
}
