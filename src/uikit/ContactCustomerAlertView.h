#pragma once

#include <QLabel>

#include "uikit/ImageView.h"
#include "uikit/OverlayView.h"

// The customer-service card: a WeChat QR picture (fetched once, from the configured address;
// the card's default picture while there is none, or none can be fetched) with a hint under the title "联系客服". Its owner lays it over a container; the dim area and
// the close picture take it away, clicks on the card keep it, nothing below gets a press.
class ContactCustomerAlertView : public OverlayView {
    Q_OBJECT
public:
    explicit ContactCustomerAlertView(QWidget *parent = nullptr);

    ImageView *bgImg() const { return m_bgImg; }
    ImageView *closeImg() const { return m_closeImg; }
    QLabel *tip1Lab() const { return m_tip1Lab; }
    ImageView *iconImg() const { return m_iconImg; }
    QLabel *tipLab() const { return m_tipLab; }

    void didTap1();

protected:
    void layoutPanel() override;

private:
    ImageView *m_bgImg;
    ImageView *m_closeImg;
    QLabel *m_tip1Lab;
    ImageView *m_iconImg;
    QLabel *m_tipLab;
};
