#pragma once

#include <QLabel>
#include <QWidget>

// The customer-service card: "联系客服", the QR picture and a close icon, over its container.
class ContactCustomerAlertView : public QWidget {
    Q_OBJECT
public:
    explicit ContactCustomerAlertView(QWidget *parent = nullptr);

    QLabel *iconImg;
    // Loads the picture at address into iconImg (an address that is not a URL leaves it empty).
    void loadImage(const QString &address);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
