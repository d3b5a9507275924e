#pragma once

#include <QString>

#include <functional>

class QWidget;

// Shows text on the shared progress overlay and hides it after toastDuration(text) seconds;
// over the main window, or over the window of `over` when given.
void showToast(const QString &text, QWidget *over = nullptr);
// A callable that shows each text as a toast over the window of `host` (over the main window
// once `host` is gone): how a page has the messages of its live session shown.
std::function<void(const QString &text)> toastsOver(QWidget *host);
// showToast("网络连接失败").
void showNetworkFailureToast();
// clamp(user-perceived characters × 0.06 + 0.5, 2, 5) seconds.
double toastDuration(const QString &text);
// A failure: the drawn cross above the text, hidden like a toast.
void showErrorToast(const QString &text);
// A wait: the spinner above the text until hideWaiting().
void showWaiting(const QString &text);
void hideWaiting();
