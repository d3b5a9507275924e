/*
 * Builds and lays out the form for setting a password, with the differences between its variants
 * taken from a Look. Each password row is a masked and a plain field in the same place, of which
 * one is visible; didTap swaps them and carries the text over, and password and confirmation read
 * the visible one. Button clicks leave through didSelectItem as tags. The layout runs from top to
 * bottom, each row placed from the one above it.
 */
#include "signin/PasswordFormView.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "signin/LoginButtonView.h"
#include "signin/LoginLeftView.h"
#include "signin/LoginSecureFieldView.h"
#include "signin/LoginTextFieldView.h"
#include "signin/SignInFormParts.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {
using SignInFormParts::field;
using SignInFormParts::roundButton;
using SignInFormParts::separator;

const QString kPasswordRule = QStringLiteral("请输入6-12位的数字字母组合");
const QString kConfirm = QStringLiteral("再次确认密码");
} // namespace

PasswordFormView::PasswordFormView(const Look &look, QWidget *parent)
    : SignInView(parent)
    , m_look(look) {
    leftView = new LoginLeftView(this);
    bgView = card(this);
    titleLab = ViewStyle::makeLabel(bgView, look.title, 20, Qt::black, Qt::AlignLeft, false);
    // An empty icon name skips the whole country row, leaving its three pointers null;
    // layoutSubviews tests countryImg before using any of them.
    if (!look.countryIcon.isEmpty()) {
        countryImg = imageView(look.countryIcon, 20, bgView);
        countryBtn = new LoginButtonView(bgView);
        countryBtn->fillWithCountries();
        line1 = separator(bgView);
    }
    userImg = imageView(look.userIcon, 20, bgView);
    phoneText = field<LoginTextFieldView>(look.accountPlaceholder, bgView);
    line2 = separator(bgView);
    codeImg = imageView(QStringLiteral("login_yzm"), 20, bgView);
    codeText = field<LoginTextFieldView>(QStringLiteral("请输入验证码"), bgView);
    codeBtn = new QPushButton(look.codeTitle, bgView);
    codeBtn->setFont(ViewStyle::font(17));
    line3 = separator(bgView);
    pwdImg = imageView(QStringLiteral("login_pwd"), 20, bgView);
    pwdText = field<LoginSecureFieldView>(kPasswordRule, bgView);
    pwd1Text = field<LoginTextFieldView>(kPasswordRule, bgView);
    // The plain field starts hidden to match isPwdSee being false; the flag and the visibility
    // must change together, or password would read the wrong field.
    pwd1Text->hide();
    seeImg = imageView(QStringLiteral("login_by"), look.passwordEyeSize, bgView);
    line4 = separator(bgView);
    pwd1Img = imageView(QStringLiteral("login_pwd"), 20, bgView);
    pwdAText = field<LoginSecureFieldView>(kConfirm, bgView);
    pwdA1Text = field<LoginTextFieldView>(kConfirm, bgView);
    pwdA1Text->hide();
    see1Img = imageView(QStringLiteral("login_by"), 20, bgView);
    line5 = separator(bgView);
    loginBtn = roundButton(QStringLiteral("确认"), QStringLiteral("rgb(121, 213, 140)"), bgView);
    // Going back always works: dark text on the light grey, not the pale look of a button
    // that cannot be used yet.
    cancleBtn = roundButton(QStringLiteral("返回"), QStringLiteral("rgba(0, 0, 0, 26)"), bgView,
                            QStringLiteral("#333333"));

    ClickRecognizer::attach(seeImg, this, [this] { didTap(0); });
    ClickRecognizer::attach(see1Img, this, [this] { didTap(1); });
    const std::pair<QPushButton *, int> tags[] = {{codeBtn, 1}, {cancleBtn, 2}, {loginBtn, 3}};
    for (const auto &[button, tag] : tags) {
        // Copied into a plain variable because C++17 does not let a lambda capture a structured
        // binding.
        const int t = tag;
        connect(button, &QPushButton::clicked, this, [this, t] { didTap1(t); });
    }
}

QString PasswordFormView::password() const {
    // The two fields are not kept in step while the user types, so only the visible one holds the
    // current text.
    return isPwdSee ? pwd1Text->textFiled->text() : pwdText->textFiled->text();
}

QString PasswordFormView::confirmation() const {
    return isPwdSee1 ? pwdA1Text->textFiled->text() : pwdAText->textFiled->text();
}

void PasswordFormView::didTap1(int tag) {
    // Without a handler the click is ignored; calling an empty std::function would throw.
    if (didSelectItem)
        didSelectItem(tag);
}

void PasswordFormView::didTap(int tag) {
    const bool confirmRow = tag == 1;
    // A reference, so flipping see below changes the member flag of the chosen row.
    bool &see = confirmRow ? isPwdSee1 : isPwdSee;
    ImageView *eye = confirmRow ? see1Img : seeImg;
    LoginSecureFieldView *secureRow = confirmRow ? pwdAText : pwdText;
    LoginTextFieldView *plainRow = confirmRow ? pwdA1Text : pwd1Text;
    QLineEdit *secure = secureRow->textFiled;
    QLineEdit *plain = plainRow->textFiled;
    see = !see;
    eye->setImageName(see ? QStringLiteral("login_zy") : QStringLiteral("login_by"));
    // Shown first: a hidden field cannot take the focus.
    secureRow->setVisible(!see);
    plainRow->setVisible(see);
    if (see) {
        // The text moves only at the switch, from the field being hidden to the one being shown,
        // replacing whatever that one held from before.
        plain->setText(secure->text());
        plain->setFocus();
    } else {
        secure->setText(plain->text());
        secure->setFocus();
    }
}

void PasswordFormView::layoutSubviews() {
    leftView->setGeometry(0, 0, 400, height());
    const int W = cardWidth;
    // The card keeps 20 pixels free on its right: at a form width of 800 it starts at x 400,
    // exactly where the left panel ends.
    bgView->setGeometry(width() - 20 - W, 0, W, height());
    // QRect::bottom() is the last row inside the rectangle, hence the 1. An icon at y 50 with
    // height 20 has bottom 69, so a gap of 15 gives 85.
    auto below = [](QWidget *w, int gap) { return w->geometry().bottom() + 1 + gap; };
    // Centres w on the middle of another widget. For an icon at y 50 with height 20, center().y()
    // is 59, so a field 25 high goes to 59 + 1 - 12 = 48.
    auto centredOn = [](QWidget *w, QWidget *on, int x, int width, int height) {
        w->setGeometry(x, on->geometry().center().y() + 1 - height / 2, width, height);
    };
    // The title keeps a little air above it; the rows follow from it.
    titleLab->setGeometry(20, 10, titleLab->sizeHint().width(), titleLab->sizeHint().height());
    // Fields start at x 55, after the margin, the icon and a gap, which leaves the account field
    // 380 - 20 - 55 = 305 wide.
    const int fx = 20 + 20 + 15;
    if (countryImg) {
        countryImg->move(20, below(titleLab, 30));
        centredOn(countryBtn, countryImg, fx, W - 20 - fx, 30);
        line1->setGeometry(20, below(countryImg, 15), W - 40, 1);
        userImg->move(20, below(line1, 15));
    } else {
        userImg->move(20, below(titleLab, 30));
    }
    centredOn(phoneText, userImg, fx, W - 20 - fx, 25);
    line2->setGeometry(20, below(userImg, 15), W - 40, 1);
    codeImg->move(20, below(line2, 15));
    centredOn(codeText, codeImg, fx, W - m_look.codeFieldRightInset - fx, 25);
    const QSize cb = m_look.codeButtonSize;
    centredOn(codeBtn, codeImg, W - 20 - cb.width(), cb.width(), cb.height());
    line3->setGeometry(20, below(codeImg, 15), W - 40, 1);
    pwdImg->move(20, below(line3, 15));
    // Ends at x 330, short of the eye: one 20 wide starts at 340.
    centredOn(pwdText, pwdImg, fx, W - 50 - fx, 25);
    // Sharing one geometry keeps the text in place when the eye swaps the fields.
    pwd1Text->setGeometry(pwdText->geometry());
    const int eye = m_look.passwordEyeSize;
    centredOn(seeImg, pwdImg, W - 20 - eye, eye, eye);
    line4->setGeometry(20, below(pwdImg, 15), W - 40, 1);
    pwd1Img->move(20, below(line4, 15));
    centredOn(pwdAText, pwd1Img, fx, W - 50 - fx, 25);
    pwdA1Text->setGeometry(pwdAText->geometry());
    centredOn(see1Img, pwd1Img, W - 20 - 20, 20, 20);
    line5->setGeometry(20, below(pwd1Img, 15), W - 40, 1);
    loginBtn->setGeometry(20, below(line5, 15), W - 40, 40);
    cancleBtn->setGeometry(20, below(loginBtn, m_look.cancelGap), W - 40, 40);
}
