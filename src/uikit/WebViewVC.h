#pragma once

#include "uikit/AgreementPage.h"

// The user agreement, shown in its own window by the daily consent guide.
class WebViewVC : public AgreementPage {
    Q_OBJECT
public:
    explicit WebViewVC(QWidget *parent = nullptr)
        : AgreementPage(QStringLiteral("user-agreement"), parent) {}
};
