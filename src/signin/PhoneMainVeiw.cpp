/*
 * Builds and lays out the two code sign-in forms from one class, with a flag choosing between
 * phone and e-mail. The constructor creates the widgets and gives the three buttons their tags,
 * which didTap1 hands to the owner's callback. layoutSubviews then places everything by fixed
 * distances, each row measured from the one above it. The country widgets exist only when the flag
 * is set, so code touching them must test it first.
 */
#include "signin/PhoneMainVeiw.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "signin/LoginButtonView.h"
#include "signin/LoginLeftView.h"
#include "signin/LoginTextFieldView.h"
#include "signin/SignInFormParts.h"
#include "uikit/ImageView.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {
using SignInFormParts::roundButton;
using SignInFormParts::separator;

// Fixes the template argument, so that the constructor can name a field by its placeholder and
// parent alone.
LoginTextFieldView *field(const QString &placeholder, QWidget *parent) {
    return SignInFormParts::field<LoginTextFieldView>(placeholder, parent);
}
} // namespace

CodeSignInFormView::CodeSignInFormView(bool phone, QWidget *parent)
    : SignInView(parent)
    , m_phone(phone) {
    leftView = new LoginLeftView(this);
    bgView = card(this);
    titleLab = ViewStyle::makeLabel(bgView, phone ? QStringLiteral("手机号验证登录") : QStringLiteral("邮箱验证登录"),
                                    20, Qt::black, Qt::AlignLeft, false);
    titltTipLab = ViewStyle::makeLabel(bgView, QStringLiteral("所有账号登录即注册，无需额外注册账号"), 15,
                                       QColor(239, 180, 75), Qt::AlignLeft, false);
    // On the e-mail form these pointers keep their nullptr from the header; layoutSubviews uses
    // them only in its m_phone branch.
    if (phone) {
        countryImg = imageView(QStringLiteral("fuwuqi"), 20, bgView);
        countryBtn = new LoginButtonView(bgView);
        countryBtn->fillWithCountries();
        line1 = separator(bgView);
    }
    userImg = imageView(phone ? QStringLiteral("login_gj") : QStringLiteral("login_email"), 20, bgView);
    // "+86" is only the starting text: PhoneLoginVC overwrites it with the code of the selected
    // entry while it is being constructed.
    if (phone)
        codeLab = ViewStyle::makeLabel(bgView, QStringLiteral("+86"), 15, QColor(0x33, 0x33, 0x33), Qt::AlignLeft,
                                       false);
    phoneText = field(phone ? QStringLiteral("请输入手机号码") : QStringLiteral("请输入电子邮件"), bgView);
    line2 = separator(bgView);
    codeImg = imageView(QStringLiteral("login_yzm"), 20, bgView);
    codeText = field(QStringLiteral("请输入验证码"), bgView);
    codeBtn = new QPushButton(QStringLiteral("获取验证码"), bgView);
    codeBtn->setFont(ViewStyle::font(17));
    line3 = separator(bgView);
    if (phone) {
        // Over the pop-up's own arrow.
        downImg = imageView(QStringLiteral("down"), 20, bgView);
        // The opaque white hides what lies beneath the picture.
        ViewLayer::of(downImg)->setBackgroundColor(Qt::white);
        // A sibling created later is stacked above earlier ones, so this picture lies over the
        // chooser and would otherwise swallow clicks on its right end.
        downImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    loginBtn = roundButton(QStringLiteral("登录"), QStringLiteral("rgb(121, 213, 140)"), bgView);
    // Going back always works: dark text on the light grey, not the pale look of a button
    // that cannot be used yet.
    cancleBtn = roundButton(QStringLiteral("返回"), QStringLiteral("rgba(0, 0, 0, 26)"), bgView,
                            QStringLiteral("#333333"));
    const std::pair<QPushButton *, int> tags[] = {{codeBtn, 1}, {cancleBtn, 2}, {loginBtn, 3}};
    for (const auto &[button, tag] : tags) {
        const int t = tag;
        // The tag is captured by value because the tags array is gone once the constructor
        // returns.
        connect(button, &QPushButton::clicked, this, [this, t] { didTap1(t); });
    }
}

void CodeSignInFormView::didTap1(int tag) {
    // The callback is empty until the owner sets it, and calling an empty std::function throws.
    if (didSelectItem)
        didSelectItem(tag);
}

// Positions depend on those set before them, so the rows must be placed from top to bottom.
void CodeSignInFormView::layoutSubviews() {
    leftView->setGeometry(0, 0, 400, height());
    const int W = 380;
    // The card keeps 20 pixels free on its right. In a form 800 wide it starts at 800 - 20 - 380 =
    // 400, just where the left panel ends.
    bgView->setGeometry(width() - 20 - W, 0, W, height());
    // QRect::bottom() is the last row inside the widget, hence the + 1. A widget at y = 25 that is
    // 20 high has bottom 44, so a gap of 15 gives 60.
    auto below = [](QWidget *w, int gap) { return w->geometry().bottom() + 1 + gap; };
    auto natural = [](QWidget *w, int x, int y) { w->setGeometry(x, y, w->sizeHint().width(), w->sizeHint().height()); };
    // Centres w vertically on another widget that is already placed. With that one at y = 100 and
    // 20 high, center().y() is 109, so a height of 30 gives y = 110 - 15 = 95.
    auto centredOn = [](QWidget *w, QWidget *on, int x, int width, int height) {
        w->setGeometry(x, on->geometry().center().y() + 1 - height / 2, width, height);
    };
    natural(titleLab, 20, m_phone ? 25 : 30);
    natural(titltTipLab, 20, below(titleLab, 15));
    if (m_phone) {
        countryImg->move(20, below(titltTipLab, 50));
        // The chooser fills the rest of the row up to 20 pixels from the card's edge: after an
        // icon 20 wide, cx is 55 and the width 305, which ends at 360.
        const int cx = countryImg->geometry().right() + 1 + 15;
        centredOn(countryBtn, countryImg, cx, W - 20 - cx, 30);
        // Covers the last 20 pixels of the chooser, so the chooser must have its geometry first.
        centredOn(downImg, countryBtn, countryBtn->geometry().right() + 1 - 20, 20, 20);
        line1->setGeometry(20, below(countryImg, 15), W - 40, 1);
        userImg->move(20, below(line1, 20));
        const int lx = userImg->geometry().right() + 1 + 20;
        centredOn(codeLab, userImg, lx, 60, codeLab->sizeHint().height());
        centredOn(phoneText, userImg, lx + 60, W - 20 - lx - 60, 25);
        line2->setGeometry(20, below(userImg, 15), W - 40, 1);
    } else {
        userImg->move(20, below(titltTipLab, 70));
        const int fx = userImg->geometry().right() + 1 + 10;
        centredOn(phoneText, userImg, fx, W - 20 - fx, 25);
        line2->setGeometry(20, below(userImg, 25), W - 40, 1);
    }
    // From here on both forms share the code; line2 was placed in either branch and carries the
    // difference in height down.
    codeImg->move(20, below(line2, 20));
    const int tx = codeImg->geometry().right() + 1 + 20;
    // The send button is as wide as its title needs (80 at least); the code field ends before it.
    const int codeWidth = std::max(80, codeBtn->sizeHint().width());
    centredOn(codeBtn, codeImg, W - 15 - codeWidth, codeWidth, 40);
    // The button must be placed first, as the field ends 5 pixels before it. At a button width of
    // 80 the button starts at 285 and the field ends at 280; at 120 they are 245 and 240.
    centredOn(codeText, codeImg, tx, std::min(W - 100, codeBtn->x() - 5) - tx, 25);
    line3->setGeometry(20, below(codeImg, m_phone ? 15 : 20), W - 40, 1);
    loginBtn->setGeometry(20, below(line3, m_phone ? 50 : 60), W - 40, 40);
    cancleBtn->setGeometry(20, below(loginBtn, 10), W - 40, 40);
}

// The two subclasses differ only in the flag they pass on.
PhoneMainVeiw::PhoneMainVeiw(QWidget *parent)
    : CodeSignInFormView(true, parent) {}

EmailMainView::EmailMainView(QWidget *parent)
    : CodeSignInFormView(false, parent) {}
