/*
 * Stores makers for the screen-translation page and the channel view, and a hook that has the
 * delegate register the user's hot key again. The delegate is looked up at each call; without one
 * the hook does nothing.
 */
#include "app/ScreenWiring.h"

#include "app/AppDelegate.h"
#include "uikit/PageHooks.h"
#include "home/HomeFeaturePages.h"
#include "screen/ScreenTranslateVC.h"
#include "uikit/CurrentChannelView.h"

void ScreenWiring::registerWithApp() {
    HomeFeaturePages::shared().screenTranslation = [](HomeVC *) -> QWidget * {
        return new ScreenTranslateVC;
    };
    PageHooks &hooks = PageHooks::shared();
    hooks.installScreenTranslateHotKey = [] {
        if (AppDelegate *delegate = AppDelegate::shared())
            delegate->installScreenTranslateHotKey();
    };
    hooks.makeCurrentChannelView = []() -> QWidget * { return new CurrentChannelView; };
}
