#pragma once

#include <QString>

// Shows text on the shared progress overlay and hides it after toastDuration(text) seconds.
void showToast(const QString &text);
// showToast("网络连接失败").
void showNetworkFailureToast();
// clamp(user-perceived characters × 0.06 + 0.5, 2, 5) seconds.
double toastDuration(const QString &text);
