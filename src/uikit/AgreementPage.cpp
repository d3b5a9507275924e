/*
 * Fills a 500 by 800 window with one web view, sets the rule for link clicks, and only then loads
 * the bundled page.
 */
#include "uikit/AgreementPage.h"

#include <QVBoxLayout>

#include "platform/web/WebShell.h"

AgreementPage::AgreementPage(const QString &documentName, QWidget *parent)
    : QWidget(parent)
    , m_web(new WebShell(this)) {
    resize(500, 800);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_web);
    // The document stays in place; addresses it links to go to the system browser.
    m_web->setNavigationDecider([](const WebShell::NavigationAction &a) {
        // The first load passes as a qrc address; a main-frame https link is opened outside and
        // cancelled here.
        if (a.url.scheme() == QLatin1String("qrc") || !a.isMainFrame)
            return WebShell::NavigationPolicy::allow;
        WebShell::openExternally(a.url);
        return WebShell::NavigationPolicy::cancel;
    });
    m_web->load(QUrl(QStringLiteral("qrc:/agreements/%1.html").arg(documentName)));
}
