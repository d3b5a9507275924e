#include "platform/web/WebShellPage.h"

#include <QStringList>

#include "platform/web/WebShell.h"

namespace {
// Catches the address a page wanted to open in a new window, hands it to the system
// browser and goes away.
class ExternalOpenPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override {
        WebShell::openExternally(url);
        deleteLater();
        return false;
    }
};
} // namespace

WebShellPage::WebShellPage(QObject *parent)
    : QWebEnginePage(parent) {}

bool WebShellPage::isLoadableInView(const QUrl &url) {
    static const QStringList schemes{"http", "https", "qrc", "file", "data", "about", "blob"};
    return schemes.contains(url.scheme().toLower());
}

bool WebShellPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) {
    // Other schemes (mail, telephone, other applications' links) would leave the application.
    if (!isLoadableInView(url))
        return false;
    if (m_hook)
        return m_hook(url, type, isMainFrame);
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QWebEnginePage *WebShellPage::createWindow(WebWindowType) {
    return new ExternalOpenPage(this);
}
