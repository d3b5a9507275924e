#pragma once

#include <QMap>

#include "signin/CodeLoginPage.h"

class PhoneMainVeiw;

// Sign-in by mobile number and SMS code; a number without an account is registered by signing in.
class PhoneLoginVC : public CodeLoginPage {
    Q_OBJECT
public:
    explicit PhoneLoginVC(QWidget *parent = nullptr);

    PhoneMainVeiw *mianView() const;
    // The chosen country: "name" and "code" (calling code without "+").
    QMap<QString, QString> countryModel{{QStringLiteral("name"), QStringLiteral("中国")},
                                        {QStringLiteral("code"), QStringLiteral("86")}};

    // The country pop-up chose the entry at `index`.
    void toSelct(int index);

protected:
    QString emptyAccountTip() const override;
    QString sendCodePath() const override;
    QVariantMap sendCodeQuery(const QString &validate) const override;
    QVariantMap loginBody() const override;
};
