#include "uikit/AgreementPage.h"

#include <QVBoxLayout>

#include "platform/web/WebShell.h"

namespace AgreementPage {

WebShell *install(QWidget *page, const QString &documentName)
{
    page->resize(500, 800);
    auto *web = new WebShell(page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(web);
    // The document stays in place; addresses it links to go to the system browser.
    web->setNavigationDecider([](const WebShell::NavigationAction &a) {
        if (a.url.scheme() == QLatin1String("qrc") || !a.isMainFrame)
            return WebShell::NavigationPolicy::allow;
        WebShell::openExternally(a.url);
        return WebShell::NavigationPolicy::cancel;
    });
    web->load(QUrl(QStringLiteral("qrc:/agreements/%1.html").arg(documentName)));
    return web;
}

} // namespace AgreementPage
