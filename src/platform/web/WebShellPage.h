#pragma once

#include <QWebEnginePage>

#include <functional>

// The page of a WebShell: refuses navigations to schemes that would hand the address to
// another application, asks the shell's policy about the rest, and hands the address a page
// wants to open in a new window to the new-window hook (by default: the system browser, web
// addresses only).
class WebShellPage : public QWebEnginePage {
    Q_OBJECT
public:
    using NavigationHook = std::function<bool(const QUrl &url, NavigationType type, bool isMainFrame)>;

    using NewWindowHook = std::function<void(const QUrl &url)>;

    explicit WebShellPage(QObject *parent = nullptr);
    WebShellPage(QWebEngineProfile *profile, QObject *parent);

    void setNavigationHook(NavigationHook hook) { m_hook = std::move(hook); }
    void setNewWindowHook(NewWindowHook hook) { m_newWindowHook = std::move(hook); }

    // Schemes a page may navigate to inside the view.
    static bool isLoadableInView(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    NavigationHook m_hook;
    NewWindowHook m_newWindowHook;
};
