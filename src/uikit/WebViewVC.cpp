/*
 * Hands itself and the name "user-agreement" to AgreementPage::install, keeping the result.
 */
#include "uikit/WebViewVC.h"

#include "uikit/AgreementPage.h"

WebViewVC::WebViewVC(QWidget *parent)
    : QWidget(parent)
    , m_web(AgreementPage::install(this, QStringLiteral("user-agreement")))
{
}
