/*
 * Takes a phone number through check, request and reply. send() uses the country that toSelct()
 * last copied from the chooser, disables the button and asks for the code; handleReply() then
 * either starts the countdown, which keeps the button disabled, or enables it again.
 */
#include "signin/SmsCodeSender.h"

#include <QAbstractButton>
#include <QComboBox>

#include "core/AreaCodes.h"
#include "core/FNetworkTool.h"
#include "signin/CodeSignInRules.h"
#include "signin/SendCodeCountdown.h"
#include "uikit/TipAlertView.h"

SmsCodeSender::SmsCodeSender(QComboBox *countryPicker, QAbstractButton *sendButton, QWidget *page)
    : QObject(page)
    , m_button(sendButton)
    , m_page(page)
    , m_countdown(new SendCodeCountdown(sendButton, this)) {
    // The signal reports later changes only, so the entry already selected is read here.
    toSelct(countryPicker->currentIndex());
    connect(countryPicker, &QComboBox::currentIndexChanged, this, &SmsCodeSender::toSelct);
}

void SmsCodeSender::toSelct(int index) {
    const auto list = areaCodeList();
    // An index outside the list, such as -1 for no selection, keeps the previous country. The
    // chooser's rows must therefore follow the order of areaCodeList().
    if (index >= 0 && index < list.size())
        countryModel = list.at(index);
}

void SmsCodeSender::send(const QString &mobile) {
    if (const auto tip = CodeSignInRules::sendCodeTip(mobile, QStringLiteral("请输入手机号"))) {
        TipAlertView::shared().showTip(m_page, *tip, QStringLiteral("确定"));
        return;
    }
    // Disabled before the request goes out, so a second press cannot ask for another code while
    // the reply is pending.
    if (m_button)
        m_button->setEnabled(false);
    QVariantMap query;
    if (const QString country = countryCode(); !country.isEmpty())
        query.insert(QStringLiteral("country"), country);
    query.insert(QStringLiteral("mobile"), mobile);
    QPointer<SmsCodeSender> self(this);
    FNetworkTool::shared().request(QStringLiteral("/api/Member/sendcode"), HttpMethod::GET, query,
                                   [self](const FResult &r) {
                                       // A reply that arrives after the page has destroyed this
                                       // object is dropped.
                                       if (self)
                                           self->handleReply(r);
                                   },
                                   RequestSource::signInPage);
}

void SmsCodeSender::handleReply(const FResult &reply) {
    if (!CodeSignInRules::succeeded(reply)) {
        if (m_button)
            m_button->setEnabled(true);
        return;
    }
    m_countdown->start();
}

void SmsCodeSender::stop() {
    m_countdown->stop();
}
