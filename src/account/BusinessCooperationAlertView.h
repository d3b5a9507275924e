#pragma once

#include <QLabel>

#include "uikit/ImageView.h"
#include "uikit/OverlayView.h"

class BusinessCooperationItemView;

// The business-contact card "商务合作": four channels with their contact value, each copied
// by its copy picture. Laid over a container by its owner; the dim area and the close picture
// take it away.
class BusinessCooperationAlertView : public OverlayView {
    Q_OBJECT
public:
    explicit BusinessCooperationAlertView(QWidget *parent = nullptr);

    BusinessCooperationItemView *weixinView() const { return m_weixinView; }
    BusinessCooperationItemView *qqView() const { return m_qqView; }
    BusinessCooperationItemView *phoneView() const { return m_phoneView; }
    BusinessCooperationItemView *urlView() const { return m_urlView; }
    ImageView *closeImg() const { return m_closeImg; }

    void didTap1();

protected:
    void layoutPanel() override;

private:
    BusinessCooperationItemView *makeItemView(const QString &icon, const QString &title);

    ImageView *m_bgImg;
    ImageView *m_closeImg;
    QLabel *m_tip1Lab;
    BusinessCooperationItemView *m_weixinView;
    BusinessCooperationItemView *m_qqView;
    BusinessCooperationItemView *m_phoneView;
    BusinessCooperationItemView *m_urlView;
};
