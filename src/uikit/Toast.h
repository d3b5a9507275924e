#pragma once

#include <QString>

class QWidget;

// Shows text on the shared progress overlay and hides it after toastDuration(text) seconds;
// over the main window, or over the window of `over` when given.
void showToast(const QString &text, QWidget *over = nullptr);
// showToast("网络连接失败").
void showNetworkFailureToast();
// clamp(user-perceived characters × 0.06 + 0.5, 2, 5) seconds.
double toastDuration(const QString &text);
// A failure: the drawn cross above the text, hidden like a toast.
void showErrorToast(const QString &text);
// A wait: the spinner above the text until hideWaiting().
void showWaiting(const QString &text);
void hideWaiting();
