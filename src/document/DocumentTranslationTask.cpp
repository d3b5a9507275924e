/*
 * Uploads a chosen document, stores one record of it and follows its translation.
 * uploadPickedFile() checks the file and has a worker read it, then upload() sends the bytes. An
 * accepted reply stores the record and sends the first status request at once; each later request
 * is armed by the reply to the one before, until a final word or the limit. Callbacks carry the
 * number of their upload, which is how late replies are recognised.
 */
#include "document/DocumentTranslationTask.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "core/BackgroundTask.h"
#include "core/Defaults.h"
#include "core/GlobalFunctions.h"
#include "core/JsonFields.h"
#include "platform/log/LogPrint.h"
#include "document/DocumentStatusWord.h"
#include "document/MimeTypeForExtension.h"

DocumentTranslationTask::DocumentTranslationTask(QObject *parent)
    : QObject(parent) {}

void DocumentTranslationTask::setPollTimer(std::unique_ptr<DelayTimer> timer) {
    // The old timer is stopped before it is replaced, so its pending shot cannot start a poll.
    // Pass a real timer: stopPolling() and pollAgainLater() use m_timer without a null check.
    if (m_timer)
        m_timer->stop();
    m_timer = std::move(timer);
}

QString DocumentTranslationTask::uploadPath(const QString &targetCode) {
    return QStringLiteral("/api/Translation/AzureDocumentUpload?target=") + targetCode;
}

QString DocumentTranslationTask::uploadName(double secondsSince1970, const QString &path) {
    return timeStampText(secondsSince1970) + QFileInfo(path).fileName();
}

void DocumentTranslationTask::tip(const QString &text) {
    if (showErrorTip)
        showErrorTip(text);
}

std::optional<QString> DocumentTranslationTask::refusal(const QString &path) {
    const QFileInfo info(path);
    // This test has to come first: QFileInfo gives size 0 for a missing file, which would
    // otherwise be reported as an empty document.
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("读取文件失败");
    if (info.size() == 0)
        return QStringLiteral("文件内容为空，请重新选择");
    // Exactly 40 * 1024 * 1024 = 41943040 bytes still pass; one byte more is refused.
    if (info.size() > kMaxDocumentBytes)
        return QStringLiteral("文件大小超过40M，请重新选择");
    return std::nullopt;
}

void DocumentTranslationTask::uploadPickedFile(const QString &path,
                                               const std::optional<LanguageListModel> &source,
                                               const std::optional<LanguageListModel> &target) {
    fileName = uploadName(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0, path);
    logPrint(fileName);
    if (!target || target->originalKey.isEmpty()) {
        tip(QStringLiteral("请选择目标语言"));
        return;
    }
    if (const auto refused = refusal(path)) {
        logPrint(QStringLiteral("文档未上传：") + *refused);
        tip(*refused);
        return;
    }
    const QString mimeType = mimeTypeForExtension(QFileInfo(path).suffix());
    logPrint(mimeType);
    if (showUploading)
        showUploading(true);
    // From here on the earlier task is no longer followed, and its replies are stale.
    stopPolling();
    // The new number makes replies to earlier uploads fail the comparison with m_upload, while
    // m_pendingUpload says whose reply may hide the uploading notice. If upload 2 starts while 1
    // is still pending, the reply to 1 matches neither and leaves the notice of 2 on screen.
    const int upload = ++m_upload;
    m_pendingUpload = upload;
    // Without a chosen source the record names none.
    const LanguageListModel from = source.value_or(LanguageListModel{});
    const LanguageListModel to = *target;
    // Up to 40 MB: read on a worker thread, so the window keeps answering.
    BackgroundTask::run<std::optional<QByteArray>>(
        this,
        [path]() -> std::optional<QByteArray> {
            QFile file(path);
            // The file may have grown since it was chosen: never more than the limit is read.
            if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxDocumentBytes)
                return std::nullopt;
            // Asking for one byte above the limit exposes a file that grew after the size test:
            // 41943041 bytes come back and are rejected below, where a read of exactly the limit
            // would pass off a cut document as whole.
            QByteArray data = file.read(kMaxDocumentBytes + 1);
            if (file.error() != QFileDevice::NoError || data.isEmpty() || data.size() > kMaxDocumentBytes)
                return std::nullopt;
            return data;
        },
        [this, upload, mimeType, from, to](const std::optional<QByteArray> &data) {
            if (upload != m_upload)
                return; // another document was chosen meanwhile
            // No request has gone out, so no reply will come to hide the notice; it is taken down
            // here.
            if (!data) {
                m_pendingUpload = 0;
                if (showUploading)
                    showUploading(false);
                tip(QStringLiteral("读取文件失败"));
                return;
            }
            this->upload(*data, upload, mimeType, from, to);
        });
}

void DocumentTranslationTask::upload(const QByteArray &data, int upload, const QString &mimeType,
                                     const LanguageListModel &source, const LanguageListModel &target) {
    // The reply can arrive after this object is destroyed; the pointer is null by then and the
    // reply is dropped.
    QPointer<DocumentTranslationTask> self(this);
    FNetworkTool::shared().uploadFile(uploadPath(target.originalKey), data, fileName, mimeType,
                                      {{QStringLiteral("target"), target.originalKey}},
                                      [self, upload, source, target](const FResult &r) {
                                          if (self)
                                              self->handleUploadReply(r, upload, source, target);
                                      });
}

void DocumentTranslationTask::handleUploadReply(const FResult &result, int upload,
                                                const LanguageListModel &source,
                                                const LanguageListModel &target) {
    // Done before the success test, so that a failed upload hides the notice too.
    if (upload == m_pendingUpload) {
        m_pendingUpload = 0;
        if (showUploading)
            showUploading(false);
    }
    if (upload != m_upload)
        return; // a later upload was started meanwhile
    if (!result.isSuccess()) {
        QString text = result.message.value_or(QString());
        if (text.isEmpty() && result.reply.isObject())
            text = Lenient::string(result.reply.toObject(), QStringLiteral("data"));
        else if (text.isEmpty())
            text = QStringLiteral("上传失败");
        tip(text);
        return;
    }
    const QJsonValue task = result.result();
    // The task identifier may come as a string or as a number, so 42 becomes "42". Other kinds of
    // value give an empty string, which is refused below.
    filePath =
        task.isString() ? task.toString() : (task.isDouble() ? QString::number(task.toInteger()) : QString());
    if (filePath.isEmpty()) {
        tip(QStringLiteral("上传失败：未返回任务编号"));
        return;
    }
    // A new task: nothing of the previous one carries over.
    translatePath.clear();
    status = QStringLiteral("0");
    realaodCount = 0;
    // The record has to be stored before the first status request, because handleStatusReply()
    // ignores a reply whose task is not the stored record's.
    saveDocumentHistory(source, target);
    // Set before the call, since toCutBablece() stops straight away when polling is off.
    m_polling = true;
    toCutBablece();
}

void DocumentTranslationTask::saveDocumentHistory(const LanguageListModel &source,
                                                  const LanguageListModel &target) {
    const QDateTime now = QDateTime::currentDateTime();
    DocumentTranslationModel record;
    record.timeStr = double(now.toMSecsSinceEpoch()) / 1000.0;
    record.title = fileName;
    record.time = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    record.fileName = fileName;
    record.index = 0;
    record.form = source.name;
    record.to = target.name;
    record.price = QStringLiteral("0");
    record.status = QStringLiteral("0");
    record.orginPath = filePath;
    record.translatePath = translatePath;
    // One key holds one record, so this replaces the previous document's. It is stored before the
    // redraw because the page reads the record back from Defaults.
    Defaults::set(DocumentTranslationModel::key(), record);
    if (renderLastRecord)
        renderLastRecord();
}

// One step of the poll, called directly after an upload and later by the timer. With the default
// values the first request leaves at once, the second 10 s after the first reply and the third 10
// s after the second reply; the third reply then ends the poll.
void DocumentTranslationTask::toCutBablece() {
    if (!m_polling || realaodCount >= kMaxPolls || filePath.isEmpty()) {
        stopPolling();
        return;
    }
    ++realaodCount;
    requestStatus(StatusRequest::poll);
}

// The next poll waits for the reply to the previous one: a slow backend never has two status
// requests of one task in flight, and the count of requests does not depend on its speed.
void DocumentTranslationTask::pollAgainLater() {
    if (!m_polling)
        return;
    // Testing the limit here as well ends the poll with the last reply, instead of leaving
    // isPolling() true for one more idle interval.
    if (realaodCount >= kMaxPolls) {
        stopPolling();
        return;
    }
    QPointer<DocumentTranslationTask> self(this);
    m_timer->start(m_pollIntervalMs, [self] {
        if (self)
            self->toCutBablece();
    });
}

// Also forgets the task identifier, so read filePath before calling this. The stored record keeps
// its own copy, from which refresh() restores it. Calling it while no poll runs does no harm.
void DocumentTranslationTask::stopPolling() {
    realaodCount = 0;
    filePath.clear();
    m_polling = false;
    m_timer->stop();
}

void DocumentTranslationTask::refresh() {
    const auto record = Defaults::get(DocumentTranslationModel::key());
    if (!record)
        return;
    // Leaves realaodCount alone, so refresh clicks do not use up the requests of a running poll.
    filePath = record->orginPath;
    requestStatus(StatusRequest::refresh);
}

void DocumentTranslationTask::requestStatus(StatusRequest kind) {
    // The upload number and task are captured at sending time, since both members may have changed
    // when the reply comes.
    const int upload = m_upload;
    const QString task = filePath;
    QPointer<DocumentTranslationTask> self(this);
    FNetworkTool::shared().request(QString::fromLatin1(kStatusPath), HttpMethod::GET,
                                   {{QStringLiteral("id"), task}},
                                   [self, upload, task, kind](const FResult &r) {
                                       if (self)
                                           self->handleStatusReply(r, upload, task, kind);
                                   });
}

void DocumentTranslationTask::handleStatusReply(const FResult &result, int upload, const QString &task,
                                                StatusRequest kind) {
    // Only the poll's own replies, for the task followed now, lead to the next poll.
    const bool ofThePoll = kind == StatusRequest::poll && upload == m_upload && m_polling;
    // A failed request leaves the record as it was. For the poll it still counts as one of the
    // three requests, and the next one is tried after the usual wait.
    if (!result.isSuccess()) {
        if (ofThePoll)
            pollAgainLater();
        return;
    }
    // A reply about an earlier upload, or about another task than the stored one, changes
    // nothing: it would put the old task's state into the new record.
    const auto record = Defaults::get(DocumentTranslationModel::key());
    if (upload != m_upload || !record || record->orginPath != task) {
        logPrint(QStringLiteral("文档状态：忽略过期的回复 ") + task);
        return;
    }
    const QJsonObject o = result.result().toObject();
    status = Lenient::string(o, QStringLiteral("status"));
    translatePath = Lenient::string(o, QStringLiteral("url"));
    updateDocumentHistory(Lenient::string(o, QStringLiteral("price")));
    // A final word ends the poll even if a refresh click brought it. Any other word, unknown ones
    // included, continues the poll, but just from the poll's own reply: a refresh that armed the
    // timer too would disturb the wait already running.
    if (DocumentStatusWord::isFinal(status))
        stopPolling();
    else if (ofThePoll)
        pollAgainLater();
}

void DocumentTranslationTask::updateDocumentHistory(const QString &price) {
    // Reads the stored record again and changes three fields, so the names, times and languages
    // saved at upload stay as they were.
    auto record = Defaults::get(DocumentTranslationModel::key());
    if (!record)
        return;
    record->status = status;
    record->translatePath = translatePath;
    record->price = price;
    Defaults::set(DocumentTranslationModel::key(), *record);
    if (renderLastRecord)
        renderLastRecord();
}
