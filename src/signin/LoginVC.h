#pragma once

#include <QWidget>

struct UserBaseModel;

// The sign-in page. Showing it removes the stored sign-in token.
class LoginVC : public QWidget {
    Q_OBJECT
public:
    explicit LoginVC(QWidget *parent = nullptr);

    // After a successful sign-in: stores the token and the profile, gives the main window its
    // normal style and puts a new home page into it.
    void finishSignIn(const QString &token, const UserBaseModel &profile);

private:
    void viewDidLoad();
};
