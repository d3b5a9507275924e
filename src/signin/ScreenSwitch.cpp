/*
 * Switches the main window to another screen in two steps: the style at once, the page after a
 * delay. The page is created only in the delayed step, so none is built if the window has gone by
 * then.
 */
#include "signin/ScreenSwitch.h"

#include <QPointer>

#include "platform/dispatch/MainQueue.h"
#include "signin/LoginVC.h"
#include "uikit/MainWindow.h"

namespace ScreenSwitch {

void replaceContent(int styleMask, int delayMs, const std::function<QWidget *()> &makePage,
                    const std::optional<QColor> &background) {
    MainWindow *window = MainWindow::shared();
    if (!window)
        return;
    window->setStyleMask(styleMask);
    QPointer<MainWindow> w(window);
    // Everything is captured by copy, as the caller's arguments may no longer exist when the delay
    // ends.
    mainQueue().after(delayMs, [w, makePage, background] {
        if (!w)
            return;
        if (background)
            w->setBackgroundColor(*background);
        // A null page leaves the present content in place.
        if (QWidget *page = makePage())
            w->setContentViewController(page);
    });
}

void showLogin() {
    replaceContent(MainWindow::standard, 10, [] { return new LoginVC; });
}

} // namespace ScreenSwitch
