#pragma once

#include <QComboBox>
#include <QLabel>

#include "signin/SignInView.h"

// A pop-up selector on a white sign-in card (the country-code chooser of the code forms).
class LoginButtonView : public SignInView {
    Q_OBJECT
public:
    explicit LoginButtonView(QWidget *parent = nullptr);

    QWidget *bgView;
    QLabel *tipLab;
    QComboBox *selectBtn;

    // The country chooser: every calling code in the order of areaCodeList, China ("86") chosen.
    void fillWithCountries();

protected:
    void layoutSubviews() override;
};
