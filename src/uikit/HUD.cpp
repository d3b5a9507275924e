/*
 * Puts up a message panel centred in a window and takes it down again. A function-local static in
 * slot() holds the one current panel as a QPointer, so it turns null by itself when the host
 * window destroys the panel. A helper owned by the panel re-centres it on each resize of the host.
 */
#include "uikit/HUD.h"

#include <QEvent>

#include "uikit/EdgePin.h"
#include "uikit/MacProgressHUD.h"
#include "uikit/MainWindow.h"

namespace {
// Keeps the panel centred in its host as the host resizes.
class CentreKeeper : public QObject {
public:
    CentreKeeper(QWidget *panel, QWidget *host)
        : QObject(panel)
        , m_panel(panel) {
        host->installEventFilter(this);
        // Places the panel at once, since no resize event need follow.
        place(host);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize && m_panel && m_panel->parentWidget() == watched)
            place(static_cast<QWidget *>(watched));
        // False lets the host still handle its own resize.
        return false;
    }

private:
    void place(QWidget *host) {
        m_panel->setGeometry((host->width() - 120) / 2, (host->height() - 80) / 2, 120, 80);
    }
    QPointer<QWidget> m_panel;
};
} // namespace

QPointer<MacProgressHUD> &HUD::slot() {
    static QPointer<MacProgressHUD> current;
    return current;
}

MacProgressHUD *HUD::current() {
    return slot();
}

void HUD::show(const QString &message, QWidget *window) {
    QWidget *host = window;
    if (!host)
        host = MainWindow::shared();
    if (!host)
        return;
    // Must come before the new panel is stored, because hide() acts on whatever slot() holds.
    hide();
    auto *panel = new MacProgressHUD(host);
    panel->messageLabel()->setText(message);
    new CentreKeeper(panel, host);
    panel->raise();
    panel->show();
    slot() = panel;
}

void HUD::hide() {
    if (MacProgressHUD *panel = slot()) {
        EdgePin::removeFromSuperview(panel);
        panel->deleteLater();
    }
    slot() = nullptr;
}
