/*
 * Fills the hook tables with closures that build or show the sign-in page, so callers reach it
 * through the hooks alone. The delegate and window are looked up when a hook runs, and without
 * them it does nothing.
 */
#include "app/SigninWiring.h"

#include "app/AppDelegate.h"
#include "core/WindowHooks.h"
#include "uikit/PageHooks.h"
#include "signin/LoginVC.h"

void SigninWiring::install() {
    PageHooks &hooks = PageHooks::shared();
    hooks.signInPage = [] { return new LoginVC; };
    WindowHooks::shared().showSignIn = [](const QColor &background) {
        AppDelegate *delegate = AppDelegate::shared();
        MainWindow *window = delegate ? delegate->window() : nullptr;
        if (!window)
            return;
        window->setBackgroundColor(background);
        window->setContentViewController(new LoginVC);
    };
    hooks.showSignInOrHome = [] {
        if (AppDelegate *delegate = AppDelegate::shared())
            delegate->showLoginOrHome();
    };
}
