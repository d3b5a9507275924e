#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include "platform/dispatch/DelayTimer.h"
#include "core/DocumentTranslationModel.h"
#include "core/FNetworkTool.h"
#include "core/LanguageListModel.h"

// The working half of document translation, shared by the document panel and the window page:
// uploading a chosen document with the target language, keeping the user's latest document
// record, and following the translation task with a short automatic poll (at most three
// status requests, each one interval after the previous reply) and one request per refresh
// click. A document the panels do not take (empty, or over kMaxDocumentBytes) is refused before
// it is read; an accepted one is read on a worker thread.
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
    static constexpr int kMaxPolls = 3;
    // What the panels say they take: "40M以内".
    static constexpr qint64 kMaxDocumentBytes = 40 * 1024 * 1024;
    // The interval of the automatic poll.
    void setPollInterval(int ms) { m_pollIntervalMs = ms; }
    // The wait between two polls (a test's own, which it fires itself).
    void setPollTimer(std::unique_ptr<DelayTimer> timer);
    // From the accepted upload until the last automatic status reply (or a final word).
    bool isPolling() const { return m_polling; }

    // Reads the chosen file and uploads it; the name it goes under is now's seconds since 1970
    // followed by the file's own name. The reasons a file is refused are told through
    // showErrorTip.
    void uploadPickedFile(const QString &path, const std::optional<LanguageListModel> &source,
                          const std::optional<LanguageListModel> &target);
    // The refresh click: one status request for the stored record's task, no timer.
    void refresh();
    void toCutBablece();
    void stopPolling();

    static QString uploadName(double secondsSince1970, const QString &path);
    // Why the panels do not take the file at path, or nullopt when they do (read from its size,
    // the file itself is not opened).
    static std::optional<QString> refusal(const QString &path);

private:
    enum class StatusRequest { poll, refresh };

    void upload(const QByteArray &data, int upload, const QString &mimeType, const LanguageListModel &source,
                const LanguageListModel &target);
    void handleUploadReply(const FResult &result, int upload, const LanguageListModel &source,
                           const LanguageListModel &target);
    void requestStatus(StatusRequest kind);
    void handleStatusReply(const FResult &result, int upload, const QString &task, StatusRequest kind);
    void pollAgainLater();
    void saveDocumentHistory(const LanguageListModel &source, const LanguageListModel &target);
    void updateDocumentHistory(const QString &price);
    void tip(const QString &text);

    std::unique_ptr<DelayTimer> m_timer = std::make_unique<QtDelayTimer>();
    int m_pollIntervalMs = kPollIntervalMs;
    bool m_polling = false;
    // Counts accepted uploads: a reply for an earlier one is stale.
    int m_upload = 0;
    // The upload whose reply is awaited; 0 when none.
    int m_pendingUpload = 0;
};
