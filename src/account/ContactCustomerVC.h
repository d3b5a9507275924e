#pragma once

#include <QLabel>
#include <QWidget>

class ImageView;
class PageHeaderView;
struct FResult;

// The customer-service page "联系客服": a picture, the contact's title and its value, which a
// click copies. The contact is the last entry of the backend's contact configuration, asked
// for each time the page is shown.
class ContactCustomerVC : public QWidget {
    Q_OBJECT
public:
    explicit ContactCustomerVC(QWidget *parent = nullptr);

    void requestContact();
    void handleContact(const FResult &reply);

    QLabel *tipLab() const { return m_tipLab; }
    QLabel *tip1Lab() const { return m_tip1Lab; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PageHeaderView *m_headerView;
    ImageView *m_codeImg;
    QLabel *m_tipLab;
    QLabel *m_tip1Lab;
};
