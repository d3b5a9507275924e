#pragma once

#include <QString>

#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

// Base of the sign-in forms, widgets and panels: presses and releases on the view's own area
// are logged and stop here, so nothing behind the form receives them, and the view places its
// subviews in layoutSubviews.
class SignInView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit SignInView(QWidget *parent = nullptr);

    // A picture view showing the named picture at size × size.
    static ImageView *imageView(const QString &name, int size, QWidget *parent);
    // The standard sign-in card: white, corner radius 5.
    static QWidget *card(QWidget *parent);
    // Makes form the only content of page, at the 800 × 550 of the sign-in screens.
    static void fillPage(QWidget *page, QWidget *form);
};
