#include "app/AppWiring.h"

#include "app/HomeWiring.h"
#include "app/LiveWiring.h"
#include "app/SettingsWiring.h"
#include "app/SigninWiring.h"
#include "core/PageHooks.h"
#include "uikit/Toast.h"

void AppWiring::install() {
    HomeWiring::install();
    LiveWiring::install();
    SettingsWiring::install();
    SigninWiring::install();

    PageHooks &hooks = PageHooks::shared();
    hooks.toast = showToast;
    hooks.networkFailureToast = showNetworkFailureToast;
}
