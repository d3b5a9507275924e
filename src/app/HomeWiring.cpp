/*
 * Gives PageHooks three ways to home: build it, bring it up, or turn it to a section. The last two
 * look the window up afresh at each call and do nothing without one.
 */
#include "app/HomeWiring.h"

#include "app/AppDelegate.h"
#include "uikit/PageHooks.h"
#include "home/HomeVC.h"

namespace {

MainWindow *mainWindow() {
    AppDelegate *delegate = AppDelegate::shared();
    return delegate ? delegate->window() : nullptr;
}

// Null when the window shows another page, such as sign-in or a guide; the window itself must not
// be null.
HomeVC *homeIn(MainWindow *window) {
    return qobject_cast<HomeVC *>(window->contentViewController());
}

} // namespace

void HomeWiring::install() {
    PageHooks &hooks = PageHooks::shared();
    hooks.homePage = [] { return new HomeVC; };
    hooks.showHome = [](const std::function<void(QWidget *home)> &onHome) {
        MainWindow *window = mainWindow();
        if (!window)
            return;
        // This may put up the sign-in page when no profile is stored, so home is looked up again
        // below and onHome runs only if home is really there.
        if (!homeIn(window))
            AppDelegate::shared()->showLoginOrHome();
        if (HomeVC *home = homeIn(window); home && onHome)
            onHome(home);
        window->deminiaturize();
    };
    hooks.showHomeSection = [](int index) {
        MainWindow *window = mainWindow();
        if (!window)
            return;
        // Unlike showHome, this does not switch a window that shows another page: the index is
        // then dropped.
        if (HomeVC *home = homeIn(window)) {
            home->selectIndex = index;
            home->showSelectedPage();
        }
        window->deminiaturize();
    };
}
