#pragma once

#include <QLabel>

#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

// The customer-service card: a WeChat QR picture (fetched once, from the configured address)
// with a hint under the title "联系客服". Its owner lays it over a container; the dim area and
// the close picture take it away, clicks on the card keep it, nothing below gets a press.
class ContactCustomerAlertView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit ContactCustomerAlertView(QWidget *parent = nullptr);

    QWidget *sharedView() const { return m_sharedView; }
    QWidget *bgView() const { return m_bgView; }
    ImageView *bgImg() const { return m_bgImg; }
    ImageView *closeImg() const { return m_closeImg; }
    QLabel *tip1Lab() const { return m_tip1Lab; }
    ImageView *iconImg() const { return m_iconImg; }
    QLabel *tipLab() const { return m_tipLab; }

    void didTap1();

protected:
    void layoutSubviews() override;

private:
    QWidget *m_sharedView;
    QWidget *m_bgView;
    ImageView *m_bgImg;
    ImageView *m_closeImg;
    QLabel *m_tip1Lab;
    ImageView *m_iconImg;
    QLabel *m_tipLab;
};
