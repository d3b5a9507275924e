// Placeholder until the progress overlay is built.
#include "uikit/Toast.h"

#include <QTextBoundaryFinder>

#include <algorithm>

double toastDuration(const QString &text) {
    int chars = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() != -1)
        ++chars;
    return std::clamp(chars * 0.06 + 0.5, 2.0, 5.0);
}

void showToast(const QString &) {}
void showNetworkFailureToast() {
    showToast(QStringLiteral("网络连接失败"));
}
