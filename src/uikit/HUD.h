#pragma once

#include <QPointer>
#include <QString>

class QWidget;
class MacProgressHUD;

// Shows at most one MacProgressHUD, centred in a window's content.
class HUD {
public:
    // window: the target window, else the application's main window; nothing happens without one.
    static void show(const QString &message, QWidget *window = nullptr);
    static void hide();
    static MacProgressHUD *current();

private:
    static QPointer<MacProgressHUD> &slot();
};
