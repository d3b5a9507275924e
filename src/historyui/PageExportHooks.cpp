/*
 * Connects the session exporter to the user interface of one page: the save panel, notices and
 * result tips. The hooks may be called after the page is gone, so they hold a guarded pointer.
 */
#include "historyui/PageExportHooks.h"

#include <QPointer>
#include <QWidget>

#include "historyui/ExportSavePanel.h"
#include "uikit/TipAlertView.h"
#include "uikit/TipTool.h"

SessionExporter::Hooks PageExportHooks::make(QWidget *page) {
    QPointer<QWidget> guard = page;
    SessionExporter::Hooks h;
    h.context = page;
    h.choosePath = [guard](const QString &name, const QString &ext,
                           std::function<void(const QString &)> done) {
        // With the page gone this passes null, and the panel then opens without a parent window.
        ExportSavePanel::choose(guard, name, ext, std::move(done));
    };
    h.showNotice = [guard](const QString &text) {
        // Shown over the page's parent; a page without one shows no notice.
        if (guard && guard->parentWidget())
            TipTool::shared().show(guard->parentWidget(), text);
    };
    h.showFailure = [guard](const QString &message) {
        // Unlike the notice and the success message, this is shown on the page itself, so it needs
        // no parent.
        if (guard)
            TipAlertView::shared().showTip(guard, message, QStringLiteral("确定"));
    };
    h.showSuccess = [guard](const QString &message) {
        if (guard && guard->parentWidget())
            TipAlertView::shared().showSuccess(guard->parentWidget(), message, QStringLiteral("确定"));
    };
    return h;
}
