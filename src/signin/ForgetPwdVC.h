#pragma once

#include <QMap>
#include <QWidget>

class ForgetPwdView;
class SendCodeCountdown;
struct FResult;

// Password recovery: a new password by phone number and SMS code. After a successful reset the
// phone number and the new password are remembered for the sign-in page, which then replaces
// this page; going back replaces it at once. Form actions: 1 sends a code, 2 goes back, 3 submits.
class ForgetPwdVC : public QWidget {
    Q_OBJECT
public:
    explicit ForgetPwdVC(QWidget *parent = nullptr);

    ForgetPwdView *mianView() const { return m_mianView; }
    SendCodeCountdown *countdown() const { return m_countdown; }
    // The chosen country: "name" and "code" (calling code without "+").
    QMap<QString, QString> countryModel{{QStringLiteral("name"), QStringLiteral("中国")},
                                        {QStringLiteral("code"), QStringLiteral("86")}};

    void handleFormAction(int code);
    void sendCode();
    void submitReset();
    // After a successful reset: the phone number and new password stand ready on the sign-in page.
    void handleResetSucceeded(const QString &mobile, const QString &password);
    // Back to a new sign-in page.
    void showLogin();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void toSelct(int index);
    void handleSendCodeReply(const FResult &reply);
    void showTip(const QString &message);

    ForgetPwdView *m_mianView;
    SendCodeCountdown *m_countdown;
};
