#pragma once

#include "signin/CodeLoginPage.h"

class EmailMainView;

// Sign-in by e-mail address and a code sent to it.
class EmailLoginVC : public CodeLoginPage {
    Q_OBJECT
public:
    explicit EmailLoginVC(QWidget *parent = nullptr);

    EmailMainView *mianView() const;

protected:
    QString emptyAccountTip() const override;
    QString sendCodePath() const override;
    QVariantMap sendCodeQuery(const QString &validate) const override;
    QVariantMap loginBody() const override;
};
