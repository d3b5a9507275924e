/*
 * Supplies the phone-specific parts of the code sign-in page: the empty-number tip, the path for
 * sending a code and the contents of both requests. The country pop-up drives it: a changed index
 * replaces countryModel and the calling-code label, and both request builders read the code from
 * countryModel when they are called.
 */
#include "signin/PhoneLoginVC.h"

#include <QComboBox>
#include <QLabel>

#include "core/AreaCodes.h"
#include "platform/log/LogPrint.h"
#include "signin/CodeSignInRules.h"
#include "signin/LoginButtonView.h"
#include "signin/PhoneMainVeiw.h"

PhoneLoginVC::PhoneLoginVC(QWidget *parent)
    : CodeLoginPage(new PhoneMainVeiw, parent) {
    QComboBox *picker = mianView()->countryBtn->selectBtn;
    // The pop-up was filled before the connection below exists, so its current entry has to be
    // applied by hand.
    toSelct(picker->currentIndex());
    connect(picker, &QComboBox::currentIndexChanged, this, [this](int index) {
        logPrint(QString::number(index));
        toSelct(index);
    });
}

PhoneMainVeiw *PhoneLoginVC::mianView() const {
    return static_cast<PhoneMainVeiw *>(form());
}

void PhoneLoginVC::toSelct(int index) {
    const auto list = areaCodeList();
    // A combo box without a selection reports -1; the previous country then stays in force.
    if (index < 0 || index >= list.size())
        return;
    countryModel = list.at(index);
    mianView()->codeLab->setText(QStringLiteral("+") + countryModel.value(QStringLiteral("code")));
}

QString PhoneLoginVC::emptyAccountTip() const {
    return QStringLiteral("请输入手机号");
}

QString PhoneLoginVC::sendCodePath() const {
    return QStringLiteral("/api/Member/sendcode");
}

QVariantMap PhoneLoginVC::sendCodeQuery(const QString &validate) const {
    return CodeSignInRules::phoneSendCodeQuery(countryModel.value(QStringLiteral("code")), account(), validate);
}

QVariantMap PhoneLoginVC::loginBody() const {
    return CodeSignInRules::phoneLoginBody(countryModel.value(QStringLiteral("code")), account(), code());
}
