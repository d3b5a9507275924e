/*
 * Runs the features' installs, then fills WindowHooks with the toasts and the closing of the
 * translate window. The installs only assign to shared slots, so a second run puts an equal
 * function in each. The AI and screen-translation slots are filled by AppDelegate::launch instead.
 */
#include "app/AppWiring.h"

#include <QCoreApplication>

#include "app/AccountWiring.h"
#include "app/DocumentWiring.h"
#include "app/HomeWiring.h"
#include "app/LiveWiring.h"
#include "app/MeetingWiring.h"
#include "app/PictureWiring.h"
#include "app/SettingsWiring.h"
#include "app/SigninWiring.h"
#include "core/WindowHooks.h"
#include "uikit/VQGlobalOptionManager.h"
#include "uikit/Toast.h"

void AppWiring::install() {
    HomeWiring::install();
    LiveWiring::install();
    SettingsWiring::install();
    SigninWiring::install();
    AccountWiring::install();
    MeetingWiring::install();
    PictureWiring::install();
    DocumentWiring::install();

    WindowHooks &hooks = WindowHooks::shared();
    hooks.toast = [](const QString &text) { showToast(text); };
    hooks.networkFailureToast = showNetworkFailureToast;
    hooks.closeTranslateWindow = [] { VQGlobalOptionManager::shared().closeTranslateWindow(); };
}

// Has to run before an AppDelegate is made, whose constructor titles the main menu with this name.
// VELQO_VERSION must expand to a string literal, since QStringLiteral builds its text at compile
// time.
void AppWiring::nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Velqo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELQO_VERSION));
}
