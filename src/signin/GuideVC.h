#pragma once

#include <QPointer>
#include <QWidget>

// The daily consent guide, shown in the borderless main window on the first start of a day.
// Showing it records the day under "toDayTime"; agreeing or cancelling goes on to the sign-in
// page or home. Two links open the user agreement and the privacy policy in windows of their own.
class GuideVC : public QWidget {
    Q_OBJECT
public:
    explicit GuideVC(QWidget *parent = nullptr);

    // Half a second after agreeing: with a user stored, the settings window closes and home
    // comes to the front.
    static void finishGuide();

    QWidget *xieyiWindow() const { return m_xieyiWindow; }
    QWidget *xieyi1Window() const { return m_xieyi1Window; }

public Q_SLOTS:
    void sureBtnAction();
    void cencelBtnAction();
    void action();
    void action1();

private:
    void viewDidLoad();
    // The member's window, made on first use around page (a later page is not needed and goes).
    QWidget *agreementWindow(QPointer<QWidget> &member, QWidget *page);

    QPointer<QWidget> m_xieyiWindow;
    QPointer<QWidget> m_xieyi1Window;
};
