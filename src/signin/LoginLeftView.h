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

    ImageView *logoImg;
    QLabel *tipLab, *tip1Lab, *tip2Lab, *tip3Lab, *tip4Lab, *tip5Lab, *tip6Lab;
    QLabel *tip8Lab, *tip10Lab, *tip11Lab, *tip7Lab;

    // The customer-service card, made on first use and kept while the panel lives.
    ContactCustomerAlertView *contactView();
    // Loads the customer-service QR picture from address into the card.
    void loadContactImage(const QString &address);
    // "点击查看": the card over the whole window.
    void didTapContact();
    // The download-site link, opened in the browser.
    void didTap2();

protected:
    void layoutSubviews() override;

private:
    QPointer<ContactCustomerAlertView> m_contactView;
};
