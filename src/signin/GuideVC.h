#pragma once

#include <QWidget>

// The daily consent guide, shown in the borderless main window on the first start of a day.
// Showing it records the day under "toDayTime"; agreeing or cancelling goes on to the sign-in
// page or home.
class GuideVC : public QWidget {
    Q_OBJECT
public:
    explicit GuideVC(QWidget *parent = nullptr);

public Q_SLOTS:
    void sureBtnAction();
    void cencelBtnAction();

private:
    void viewDidLoad();
};
