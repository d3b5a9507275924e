/*
 * Carries a session from memory or its recording file to a place the user picks. Both exports
 * prepare their bytes first and then meet in save(), which asks for a path and does the rest in
 * the callback. That callback may run after the caller has returned, so it works on its own copies
 * of the hooks, bytes and message.
 */
#include "history/SessionExporter.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include "history/RecordingTool.h"
#include "history/SessionExport.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"

QString SessionExporter::failureMessage(const QString &why) {
    return QStringLiteral("导出失败：") + why;
}

void SessionExporter::exportText(const VQHistoryListModel &session, const Hooks &hooks,
                                 const QString &successMessage) {
    save(SessionExport::suggestedTextName(session), QStringLiteral("txt"),
         SessionExport::text(session).toUtf8(), hooks, successMessage);
}

void SessionExporter::exportRecording(const VQHistoryListModel &session, const Hooks &hooks,
                                      RecordingTool &tool) {
    const std::optional<QUrl> url = tool.recordingURL(session.fileName);
    // Without a URL the file gets an empty name, and the test below stops at !url before trying to
    // open it.
    QFile file(url ? url->toLocalFile() : QString());
    if (!url || !file.open(QIODevice::ReadOnly)) {
        if (hooks.showNotice)
            hooks.showNotice(kRecordingMissing);
        return;
    }
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got even when reading fails midway; without this check a
    // truncated recording would be exported as a success.
    if (file.error() != QFileDevice::NoError) {
        if (hooks.showNotice)
            hooks.showNotice(kRecordingMissing);
        return;
    }
    save(SessionExport::suggestedRecordingName(session), QStringLiteral("caf"), bytes, hooks,
         kRecordingExported);
}

void SessionExporter::save(const QString &suggestedName, const QString &extension, const QByteArray &bytes,
                           const Hooks &hooks, const QString &successMessage) {
    if (!hooks.choosePath)
        return;
    hooks.choosePath(suggestedName, extension, [hooks, bytes, successMessage](const QString &path) {
        if (path.isEmpty())
            return; // cancelled: nothing written, copied or shown
        const QString error = SessionExport::writeFile(path, bytes);
        if (!error.isEmpty()) {
            logPrint(QStringLiteral("导出失败：") + path + QStringLiteral(" ") + error);
            if (hooks.showFailure)
                hooks.showFailure(failureMessage(error));
            return;
        }
        QGuiApplication::clipboard()->setText(SessionExport::fileAddress(path));
        // The file is written and its address copied whether or not the page still exists; just
        // the notice depends on context. It is tested here and passed to the timer, which covers
        // the page going away during the 250 ms.
        const auto success = hooks.showSuccess;
        QObject *context = hooks.context.data();
        if (!context || !success)
            return;
        mainQueue().after(250, context, [success, successMessage] { success(successMessage); });
    });
}
