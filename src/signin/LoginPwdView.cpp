/*
 * Builds the account-and-password form: a card with the input rows, then the links, the sign-in
 * button, the other sign-in methods and the network channel list. The password lives in two fields
 * in the same place, of which one is visible at a time; isPwdSee says which, and the eye icon
 * swaps them. Apart from that swap, clicks are left to the owner, which attaches to the public
 * controls. Layout runs strictly downwards, each row measured from the one above.
 */
#include "signin/LoginPwdView.h"

#include "core/AppTheme.h"
#include "signin/CounstomImgBtnView.h"
#include "signin/LoginSecureFieldView.h"
#include "signin/LoginSelectButtonView.h"
#include "signin/LoginTextFieldView.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/NetChannelView.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {
const QColor kHint(0xEF, 0xB4, 0x4B);

QWidget *separator(QWidget *parent) {
    auto *w = new QWidget(parent);
    ViewLayer::of(w)->setBackgroundColor(QColor(0xF0, 0xF0, 0xF0));
    return w;
}

QLabel *label(QWidget *parent, const QString &text, int px, const QColor &c) {
    return ViewStyle::makeLabel(parent, text, px, c, Qt::AlignLeft, false);
}

CounstomImgBtnView *methodEntry(const QString &text, const QString &icon, QWidget *parent) {
    auto *v = new CounstomImgBtnView(parent);
    v->textFiled->setText(text);
    v->logoImg->setImageName(icon);
    return v;
}

void setFieldFont(QLineEdit *field) {
    field->setFont(ViewStyle::font(16));
}
} // namespace

LoginPwdView::LoginPwdView(QWidget *parent)
    : SignInView(parent) {
    bgView = card(this);
    titleLab = label(bgView, QStringLiteral("账号验证登录"), 20, Qt::black);
    titltTipLab = label(bgView, QStringLiteral("所有账号登录即注册，无需额外注册账号"), 15, kHint);
    userImg = imageView(QStringLiteral("login_user"), 20, bgView);
    phoneText = new LoginTextFieldView(bgView);
    phoneText->textFiled->setPlaceholderText(QStringLiteral("请输入账号"));
    setFieldFont(phoneText->textFiled);
    line2 = separator(bgView);
    line3 = separator(bgView);
    line4 = separator(bgView);
    phoneTipLab =
        label(bgView, QStringLiteral("方便您的记忆，最好输入手机/邮箱等印象深刻的账户名"), 12, kHint);
    pwdImg = imageView(QStringLiteral("login_pwd"), 20, bgView);
    pwdText = new LoginSecureFieldView(bgView);
    pwdText->textFiled->setPlaceholderText(QStringLiteral("请输入密码"));
    setFieldFont(pwdText->textFiled);
    pwd1Text = new LoginTextFieldView(bgView);
    pwd1Text->textFiled->setPlaceholderText(QStringLiteral("请输入密码"));
    setFieldFont(pwd1Text->textFiled);
    // Starts hidden; the first click on the eye brings it up.
    pwd1Text->hide();
    seeImg = imageView(QStringLiteral("login_by"), 15, bgView);
    ClickRecognizer::attach(seeImg, this, [this] { didTap(); });
    pwdTipLab = label(bgView, QStringLiteral("密码为6-12位的数字字母组合"), 12, kHint);
    // The image-code row keeps no size and the picture is never placed.
    codeImg = imageView(QStringLiteral("login_yzm"), 0, bgView);
    reflshImg = imageView(QStringLiteral("refash"), 0, bgView);
    line3->resize(0, 0);
    iconImg = new ImageView(this);
    iconImg->hide();

    autoButton = new LoginSelectButtonView(this);
    forgetLab = label(this, QStringLiteral("忘记密码?"), 14, color999999());
    registerLab = label(this, QStringLiteral("注册账号"), 14, color999999());
    loginBtn = new QPushButton(QStringLiteral("立即登录"), this);
    loginBtn->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 20px; background: #79D58C;"
                       " color: white; font-size: 15px; }"));
    ohterLab = label(this, QStringLiteral("———— 其他登录方式 ————"), 14, ViewStyle::themeGreen());
    emailLab = methodEntry(QStringLiteral("邮箱验证"), QStringLiteral("login_email"), this);
    phoneLab = methodEntry(QStringLiteral("手机验证"), QStringLiteral("login_phone"), this);
    wechatLab = methodEntry(QStringLiteral("微信登录"), QStringLiteral("login_wechat"), this);
    tipLab = ViewStyle::makeLabel(this,
                                  QStringLiteral("Please select the service area that suits you in the upper "
                                                 "left corner to experience more!"),
                                  9, color666666(), Qt::AlignCenter, false);
    netChannelV = new NetChannelView(this);
}

QString LoginPwdView::account() const {
    return phoneText->textFiled->text();
}

QString LoginPwdView::password() const {
    // Only the visible field is up to date, as the hidden one keeps its text from the last swap.
    return isPwdSee ? pwd1Text->textFiled->text() : pwdText->textFiled->text();
}

// Flips the flag first, then carries the text and the focus over to the field about to be shown,
// so nothing typed is lost in either direction.
void LoginPwdView::didTap() {
    isPwdSee = !isPwdSee;
    seeImg->setImageName(isPwdSee ? QStringLiteral("login_zy") : QStringLiteral("login_by"));
    if (isPwdSee) {
        pwd1Text->textFiled->setText(pwdText->textFiled->text());
        pwd1Text->textFiled->setFocus();
    } else {
        pwdText->textFiled->setText(pwd1Text->textFiled->text());
        pwdText->textFiled->setFocus();
    }
    pwdText->setVisible(!isPwdSee);
    pwd1Text->setVisible(isPwdSee);
}

void LoginPwdView::layoutSubviews() {
    const int W = 400;
    // The card sits at 0,0, so positions inside it and positions in this view share the same
    // origin.
    bgView->setGeometry(0, 0, W, 250);
    // Gives the y that lies gap pixels under a widget. It reads the widget's current geometry, so
    // that widget must have been placed earlier in this pass.
    auto below = [](QWidget *w, int gap) { return w->geometry().bottom() + 1 + gap; };
    titleLab->setGeometry(20, 10, titleLab->sizeHint().width(), titleLab->sizeHint().height());
    titltTipLab->setGeometry(20, below(titleLab, 15), titltTipLab->sizeHint().width(),
                             titltTipLab->sizeHint().height());
    userImg->move(20, below(titltTipLab, 30));
    // Aligns the middle of the 25-high field (12) with the middle of the 20-high icon (10).
    phoneText->setGeometry(50, userImg->y() + 10 - 12, W - 20 - 50, 25);
    line2->setGeometry(20, below(userImg, 15), W - 40, 1);
    phoneTipLab->setGeometry(20, below(line2, 7), phoneTipLab->sizeHint().width(),
                             phoneTipLab->sizeHint().height());
    pwdImg->move(20, below(phoneTipLab, 15));
    // The field ends at x = 350, which leaves room for the eye icon from 365 to 380.
    pwdText->setGeometry(50, pwdImg->y() + 10 - 12, W - 50 - 50, 25);
    // The same rectangle for both fields, so swapping them moves nothing on screen.
    pwd1Text->setGeometry(pwdText->geometry());
    seeImg->move(W - 20 - 15, pwdImg->y() + 10 - 7);
    line4->setGeometry(20, below(pwdImg, 15), W - 40, 1);
    pwdTipLab->setGeometry(20, below(line4, 5), pwdTipLab->sizeHint().width(),
                           pwdTipLab->sizeHint().height());

    autoButton->setGeometry(20, 250 + 10, 100, 25);
    const int fw = forgetLab->sizeHint().width();
    // Set from the right: a 70-wide label starts at 310, and a 60-wide registration label then
    // starts at 230, 20 before it.
    forgetLab->setGeometry(W - 20 - fw, 250 + 10, fw, 25);
    const int rw = registerLab->sizeHint().width();
    registerLab->setGeometry(forgetLab->x() - 20 - rw, 250 + 10, rw, 25);
    loginBtn->setGeometry(20, below(forgetLab, 20), W - 40, 40);
    const QSize o = ohterLab->sizeHint();
    // From here on the centre comes from the view's real width, not from the fixed 400 of the
    // card.
    ohterLab->setGeometry((width() - o.width()) / 2, below(loginBtn, 30), o.width(), o.height());
    const int ey = below(ohterLab, 20);
    // Three entries of 100 with centres 120 apart: at a width of 400 they start at 30, 150 and
    // 270, with 20 between them.
    emailLab->setGeometry(width() / 2 - 120 - 50, ey, 100, 60);
    phoneLab->setGeometry(width() / 2 - 50, ey, 100, 60);
    wechatLab->setGeometry(width() / 2 + 120 - 50, ey, 100, 60);
    tipLab->setGeometry(0, below(emailLab, 10), W, tipLab->sizeHint().height());
    const int ny = below(tipLab, 10);
    // Takes the remaining height less 16 at the bottom. With height 600 and ny = 500 that is 84;
    // in a view too short for it, the result is held at 0 instead of going negative.
    netChannelV->setGeometry(0, ny, W, std::max(0, height() - 16 - ny));
}
