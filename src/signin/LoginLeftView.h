#pragma once

#include <QLabel>
#include <QPointer>

#include "signin/SignInView.h"

class ContactCustomerAlertView;

// The white panel on the left of the sign-in screens: logo, feature blurbs, support lines
// and the download-site link.
class LoginLeftView : public SignInView {
    Q_OBJECT
public:
    explicit LoginLeftView(QWidget *parent = nullptr);
    ~LoginLeftView() override;

    QLabel *logoImg;
    QLabel *tipLab, *tip1Lab, *tip2Lab, *tip3Lab, *tip4Lab, *tip5Lab, *tip6Lab;
    QLabel *tip8Lab, *tip10Lab, *tip11Lab, *tip7Lab;

    ContactCustomerAlertView *contactView();
    void loadContactImage(const QString &address);
    void didTapContact();
    void didTap2();

    // Settings of the deployment (environment VELQO_SUPPORT_EMAIL, VELQO_DOWNLOAD_SITE).
    static QString defaultSupportEmail();
    static QString downloadSite();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<ContactCustomerAlertView> m_contactView;
};
