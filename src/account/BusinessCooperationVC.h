#pragma once

#include <QList>
#include <QWidget>

#include "account/BusinessCooperationItemModel.h"

class BusinessCooperationItemView;
class PageHeaderView;
struct FResult;

// The business-contact page "商务合作": four tiles whose values come from the backend's
// contact configuration each time the page is shown; a click on a tile copies its value.
class BusinessCooperationVC : public QWidget {
    Q_OBJECT
public:
    explicit BusinessCooperationVC(QWidget *parent = nullptr);

    void requestContact();
    void handleContact(const FResult &reply);
    // Entries 0 to 3 go to WeChat, QQ, phone and website; a tile without an entry keeps its text.
    void fillRows();

    const QList<BusinessCooperationItemModel> &titlArr() const { return m_titlArr; }
    BusinessCooperationItemView *weixinView() const { return m_weixinView; }
    BusinessCooperationItemView *qqView() const { return m_qqView; }
    BusinessCooperationItemView *phoneView() const { return m_phoneView; }
    BusinessCooperationItemView *urlView() const { return m_urlView; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    BusinessCooperationItemView *makeItemView(const QString &icon, const QString &title);

    QList<BusinessCooperationItemModel> m_titlArr;
    PageHeaderView *m_headerView;
    BusinessCooperationItemView *m_weixinView;
    BusinessCooperationItemView *m_qqView;
    BusinessCooperationItemView *m_phoneView;
    BusinessCooperationItemView *m_urlView;
};
