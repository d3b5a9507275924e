#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

#include "core/DocumentTranslationModel.h"
#include "core/FNetworkTool.h"
#include "core/LanguageListModel.h"

// The working half of document translation, shared by the document panel and the window page:
// uploading a chosen document with the target language, keeping the user's latest document
// record, and following the translation task with a short automatic poll (at most three
// status requests, one interval apart) and one request per refresh click.
//
// A new upload starts a new task: the previous result link is cleared, the poll count starts
// again, and replies that still arrive for an earlier upload are dropped. Main thread only.
class DocumentTranslationTask : public QObject {
    Q_OBJECT
public:
    explicit DocumentTranslationTask(QObject *parent = nullptr);

    QString fileName;
    int realaodCount = 0;
    QString status = QStringLiteral("NotStarted");
    QString filePath; // the task identifier followed; empty when none
    QString translatePath;

    // What the owner shows.
    std::function<void()> renderLastRecord;
    std::function<void(const QString &text)> showErrorTip;
    std::function<void(bool shown)> showUploading;

    static QString uploadPath(const QString &targetCode);
    static constexpr const char *kStatusPath = "/api/Translation/AzureDocumentStatus";
    static constexpr int kPollIntervalMs = 10000;
    // The interval of the automatic poll (tests shorten it).
    void setPollInterval(int ms) { m_timer.setInterval(ms); }
    bool isPolling() const { return m_timer.isActive(); }

    // Reads the chosen file and uploads it; the name it goes under is now's seconds since 1970
    // followed by the file's own name.
    void uploadPickedFile(const QString &path, const std::optional<LanguageListModel> &source,
                          const std::optional<LanguageListModel> &target);
    // The refresh click: one status request for the stored record's task, no timer.
    void refresh();
    void toCutBablece();
    void stopPolling();

    static QString uploadName(double secondsSince1970, const QString &path);

private:
    void handleUploadReply(const FResult &result, int upload, const LanguageListModel &source,
                           const LanguageListModel &target);
    void requestStatus();
    void handleStatusReply(const FResult &result, int upload, const QString &task);
    void saveDocumentHistory(const LanguageListModel &source, const LanguageListModel &target);
    void updateDocumentHistory(const QString &price);
    void tip(const QString &text);

    QTimer m_timer;
    // Counts accepted uploads: a reply for an earlier one is stale.
    int m_upload = 0;
    // The upload whose reply is awaited; 0 when none.
    int m_pendingUpload = 0;
};
