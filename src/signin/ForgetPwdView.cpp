/*
 * Configures the shared password form for recovery with its icons, texts and sizes. The named
 * settings must keep the order in which the settings struct declares them, or this won't compile.
 */
#include "signin/ForgetPwdView.h"

ForgetPwdView::ForgetPwdView(QWidget *parent)
    : PasswordFormView({.title = QString(),
                        .countryIcon = QStringLiteral("fuwuqi"),
                        .userIcon = QStringLiteral("login_gj"),
                        .accountPlaceholder = QStringLiteral("请输入手机号"),
                        .codeTitle = QStringLiteral("重新获取"),
                        .codeFieldRightInset = 200,
                        .codeButtonSize = QSize(70, 30),
                        .passwordEyeSize = 15,
                        .cancelGap = 10},
                       parent) {}
