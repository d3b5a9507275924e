/*
 * Hands itself and the name "privacy-policy" to AgreementPage::install, keeping the result.
 */
#include "uikit/Web1ViewVC.h"

#include "uikit/AgreementPage.h"

Web1ViewVC::Web1ViewVC(QWidget *parent)
    : QWidget(parent)
    , m_web(AgreementPage::install(this, QStringLiteral("privacy-policy")))
{
}
