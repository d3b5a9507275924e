/*
 * Builds a small phone-and-code form and stacks its controls from top to bottom. Three of them
 * carry a number in a dynamic property, by which outside code can tell them apart.
 */
#include "signin/LoginCodeView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "uikit/ViewStyle.h"

namespace {
const char *kTag = "velqoTag";

QPushButton *darkButton(const QString &title, int px, int tag, QWidget *parent) {
    auto *b = new QPushButton(title, parent);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 5px; background: #333333;"
                                    " color: white; font-size: %1px; }")
                         .arg(px));
    b->setProperty(kTag, tag);
    return b;
}
} // namespace

LoginCodeView::LoginCodeView(QWidget *parent)
    : SignInView(parent)
    , phoneText(new QLineEdit(this))
    , pwdText(new QLineEdit(this))
    , codeBtn(darkButton(QStringLiteral("发送验证码"), 11, 3, this))
    , loginBtn(darkButton(QStringLiteral("立即登录"), 13, 4, this))
    , emailLab(ViewStyle::makeLabel(this, QStringLiteral("注册"), 12, QColor(0x99, 0x99, 0x99), Qt::AlignCenter,
                                    false)) {
    phoneText->setPlaceholderText(QStringLiteral("手机号"));
    pwdText->setPlaceholderText(QStringLiteral("验证码"));
    emailLab->setProperty(kTag, 6);
}

// A null control gives 0, and so does one without the property, because an invalid QVariant
// converts to 0.
int LoginCodeView::tag(const QWidget *control) {
    return control ? control->property(kTag).toInt() : 0;
}

void LoginCodeView::layoutSubviews() {
    const int W = width();
    const int fh = phoneText->sizeHint().height();
    phoneText->setGeometry(25, 30, W - 50, fh);
    // QRect::bottom() is the last row inside, hence the + 1 before each gap. With W = 300 the
    // field runs from 25 to 185 and the button from 195 to 275, which leaves 10 between them.
    pwdText->setGeometry(25, phoneText->geometry().bottom() + 1 + 15, W - 25 - 115, fh);
    // Centres the 20-high button on the field: with fh = 30 it sits 5 lower.
    codeBtn->setGeometry(W - 25 - 80, pwdText->y() + (fh - 20) / 2, 80, 20);
    loginBtn->setGeometry(25, pwdText->geometry().bottom() + 1 + 20, W - 50, 25);
    const int lw = emailLab->sizeHint().width();
    emailLab->setGeometry((W - lw) / 2, loginBtn->geometry().bottom() + 1 + 15, lw, 25);
}
