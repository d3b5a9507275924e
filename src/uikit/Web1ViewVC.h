#pragma once

#include "uikit/AgreementPage.h"

// The privacy policy, shown in its own window by the daily consent guide.
class Web1ViewVC : public AgreementPage {
    Q_OBJECT
public:
    explicit Web1ViewVC(QWidget *parent = nullptr)
        : AgreementPage(QStringLiteral("privacy-policy"), parent) {}
};
