#include "platform/web/WebShellPage.h"

#include <QStringList>

#include "platform/web/WebShell.h"

namespace {
// Catches the address a page wanted to open in a new window, hands it on and goes away.
class NewWindowCatcher : public QWebEnginePage {
public:
    NewWindowCatcher(QWebEngineProfile *profile, WebShellPage::NewWindowHook hook, QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_hook(std::move(hook)) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override {
        if (m_hook)
            m_hook(url);
        else
            WebShell::openExternally(url);
        deleteLater();
        return false;
    }

private:
    WebShellPage::NewWindowHook m_hook;
};
} // namespace

WebShellPage::WebShellPage(QObject *parent)
    : QWebEnginePage(parent) {}

WebShellPage::WebShellPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent) {}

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
    // The new page must belong to this page's profile.
    return new NewWindowCatcher(profile(), m_newWindowHook, this);
}
