#pragma once

#include <QString>

class QWidget;
class WebShell;

// Fills a page with a web view showing one of the application's documents
// (":/agreements/NAME.html"); links in it open in the system browser.
namespace AgreementPage {
WebShell *install(QWidget *page, const QString &documentName);
}
