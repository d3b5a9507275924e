#pragma once

#include <QPointer>
#include <QString>

#include <functional>

#include "history/VQHistoryListModel.h"

class RecordingTool;

// Exports one session as text or as its recording: asks where to save, writes the file, puts
// the file's address on the clipboard and, 0.25 s later, reports success. A write that fails
// is reported as a failure (never as success) and nothing is copied. The page that exports
// says how to ask and how to tell the user.
class SessionExporter {
public:
    struct Hooks {
        // Asks for a path; done gets "" when the user cancels.
        std::function<void(const QString &suggestedName, const QString &extension,
                           std::function<void(const QString &path)> done)>
            choosePath;
        std::function<void(const QString &text)> showNotice;     // a short transient tip
        std::function<void(const QString &message)> showFailure; // a tip the user dismisses
        std::function<void(const QString &message)> showSuccess; // the success notice
        // The success notice is dropped when this is gone by then.
        QPointer<QObject> context;
    };

    static inline const QString kRecordingMissing = QStringLiteral("原始录音文件不存在或无法读取");
    static inline const QString kRecordingExported = QStringLiteral("导出成功");

    static void exportText(const VQHistoryListModel &session, const Hooks &hooks,
                           const QString &successMessage);
    static void exportRecording(const VQHistoryListModel &session, const Hooks &hooks, RecordingTool &tool);

    // "导出失败：" followed by why.
    static QString failureMessage(const QString &why);

private:
    static void save(const QString &suggestedName, const QString &extension, const QByteArray &bytes,
                     const Hooks &hooks, const QString &successMessage);
};
