/*
 * Shows toasts, failures and waits on the one shared progress overlay. Toasts and failures
 * schedule their own hiding by text length, while a wait schedules none.
 */
#include "uikit/Toast.h"

#include <QPointer>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <algorithm>

#include "uikit/ProgressHUD.h"

double toastDuration(const QString &text) {
    int chars = 0;
    // Grapheme boundaries count an emoji built from several code points as one character.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() != -1)
        ++chars;
    const ProgressHUD &hud = ProgressHUD::shared();
    // With limits of 2 and 5 seconds, 10 characters give 1.1 and are raised to 2, 40 give 2.9, and
    // 100 give 6.5 and are cut to 5.
    return std::clamp(chars * 0.06 + 0.5, hud.minimumDismissTimeInterval, hud.maximumDismissTimeInterval);
}

void showToast(const QString &text, QWidget *over) {
    ProgressHUD &hud = ProgressHUD::shared();
    hud.show(text, ProgressHUDMode::text, nullptr, over);
    hud.performHideDelayed(toastDuration(text), 1);
}

std::function<void(const QString &text)> toastsOver(QWidget *host) {
    return [host = QPointer<QWidget>(host)](const QString &text) { showToast(text, host); };
}

void showNetworkFailureToast() {
    showToast(QStringLiteral("网络连接失败"));
}

void showErrorToast(const QString &text) {
    ProgressHUD &hud = ProgressHUD::shared();
    hud.show(text, ProgressHUDMode::error);
    hud.performHideDelayed(toastDuration(text), 1);
}

void showWaiting(const QString &text) {
    ProgressHUD::shared().show(text, ProgressHUDMode::indeterminate);
}

void hideWaiting() {
    ProgressHUD::shared().hide(true);
}
