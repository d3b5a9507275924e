#include "uikit/PasteboardCopy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "uikit/TipAlertView.h"

namespace PasteboardCopy {

void copyValue(QWidget *view, const QString &text) {
    if (text.isEmpty()) {
        TipAlertView::shared().showTip(view, kNothingToCopy, QStringLiteral("确定"));
        return;
    }
    // Plain text only: whatever the clipboard held in other formats goes.
    auto *data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
    TipAlertView::shared().showTip(view, kCopied, QStringLiteral("确定"));
}

} // namespace PasteboardCopy
