#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QComboBox;
class QWidget;
class SendCodeCountdown;
struct FResult;

// The SMS code of the pages that ask for a phone number with a country: it follows the country
// chooser, sends GET /api/Member/sendcode for the number and runs the send button's countdown
// once the code is on its way. An empty number gets the tip "请输入手机号" over the page and
// nothing is sent. While the request runs the button is disabled; a refused request gives it
// back at once. Lives as long as its page.
class SmsCodeSender : public QObject {
    Q_OBJECT
public:
    SmsCodeSender(QComboBox *countryPicker, QAbstractButton *sendButton, QWidget *page);

    // The chosen country: "name" and "code" (calling code without "+"); the chooser's entry.
    QMap<QString, QString> countryModel{{QStringLiteral("name"), QStringLiteral("中国")},
                                        {QStringLiteral("code"), QStringLiteral("86")}};
    QString countryCode() const { return countryModel.value(QStringLiteral("code")); }

    SendCodeCountdown *countdown() const { return m_countdown; }

    void send(const QString &mobile);
    // The page leaves the window: the clock stops.
    void stop();

private:
    void toSelct(int index);
    void handleReply(const FResult &reply);

    QPointer<QAbstractButton> m_button;
    QWidget *m_page;
    SendCodeCountdown *m_countdown;
};
