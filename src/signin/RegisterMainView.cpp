/*
 * Builds the account registration form by giving the shared password form its texts, icons and
 * sizes, then adds the code picture and a link to phone registration. The base class lays out the
 * common rows, and the two extra widgets are placed relative to them. A click on the link goes
 * through didTap1 as code 4, which RegisterVC handles in otherAction.
 */
#include "signin/RegisterMainView.h"

#include <QLabel>
#include <QPushButton>

#include "signin/CounstomImgBtnView.h"
#include "uikit/ClickRecognizer.h"

RegisterMainView::RegisterMainView(QWidget *parent)
    : PasswordFormView({.title = QStringLiteral("账号注册"),
                        .countryIcon = QString(),
                        .userIcon = QStringLiteral("login_user"),
                        .accountPlaceholder = QStringLiteral("请输入账号"),
                        .codeTitle = QStringLiteral("重新获取"),
                        .codeFieldRightInset = 200,
                        .codeButtonSize = QSize(70, 30),
                        .passwordEyeSize = 15,
                        .cancelGap = 10},
                       parent)
    , iconImg(new ImageView(bgView))
    , rigsterPLab(new CounstomImgBtnView(bgView)) {
    rigsterPLab->textFiled->setText(QStringLiteral("手机号码注册"));
    rigsterPLab->logoImg->setImageName(QStringLiteral("phone_zc"));
    ClickRecognizer::attach(rigsterPLab, this, [this] { didTap1(4); });
}

void RegisterMainView::layoutSubviews() {
    // Must run first: the geometry of codeBtn and cancleBtn is read below.
    PasswordFormView::layoutSubviews();
    const QRect button = codeBtn->geometry();
    // The picture's right edge touches the button's left edge, and half its height of 40 lies on
    // either side of the button's middle.
    iconImg->setGeometry(button.left() - 80, button.center().y() + 1 - 20, 80, 40);
    rigsterPLab->setGeometry((cardWidth - 100) / 2, cancleBtn->geometry().bottom() + 1 + 20, 100, 60);
}
