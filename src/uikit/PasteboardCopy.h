#pragma once

#include <QString>

class QWidget;

// Puts a text on the clipboard as plain text only and tells the user with the tip
// "复制成功" over view. An empty text copies nothing and says there is nothing to copy.
namespace PasteboardCopy {
inline const QString kCopied = QStringLiteral("复制成功");
inline const QString kNothingToCopy = QStringLiteral("暂无可复制的内容");
void copyValue(QWidget *view, const QString &text);
} // namespace PasteboardCopy
