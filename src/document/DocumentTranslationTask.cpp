#include "document/DocumentTranslationTask.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "core/Defaults.h"
#include "core/GlobalFunctions.h"
#include "core/JsonFields.h"
#include "platform/log/LogPrint.h"
#include "document/DocumentStatusWord.h"
#include "document/MimeTypeForExtension.h"

DocumentTranslationTask::DocumentTranslationTask(QObject *parent)
    : QObject(parent) {
    m_timer.setInterval(kPollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &DocumentTranslationTask::toCutBablece);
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

void DocumentTranslationTask::uploadPickedFile(const QString &path,
                                               const std::optional<LanguageListModel> &source,
                                               const std::optional<LanguageListModel> &target) {
    fileName = uploadName(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0, path);
    logPrint(fileName);
    if (!target || target->originalKey.isEmpty()) {
        tip(QStringLiteral("请选择目标语言"));
        return;
    }
    const QString mimeType = mimeTypeForExtension(QFileInfo(path).suffix());
    logPrint(mimeType);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        tip(QStringLiteral("读取文件失败"));
        return;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        tip(QStringLiteral("读取文件失败"));
        return;
    }
    if (showUploading)
        showUploading(true);
    const int upload = ++m_upload;
    m_pendingUpload = upload;
    // Without a chosen source the record names none.
    const LanguageListModel from = source.value_or(LanguageListModel{});
    const LanguageListModel to = *target;
    QPointer<DocumentTranslationTask> self(this);
    FNetworkTool::shared().uploadFile(uploadPath(to.originalKey), data, fileName, mimeType,
                                      {{QStringLiteral("target"), to.originalKey}},
                                      [self, upload, from, to](const FResult &r) {
                                          if (self)
                                              self->handleUploadReply(r, upload, from, to);
                                      });
}

void DocumentTranslationTask::handleUploadReply(const FResult &result, int upload,
                                                const LanguageListModel &source,
                                                const LanguageListModel &target) {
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
    saveDocumentHistory(source, target);
    if (!m_timer.isActive())
        m_timer.start();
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
    Defaults::set(DocumentTranslationModel::key(), record);
    if (renderLastRecord)
        renderLastRecord();
}

void DocumentTranslationTask::toCutBablece() {
    if (realaodCount > 2) {
        stopPolling();
        return;
    }
    ++realaodCount;
    if (!filePath.isEmpty())
        requestStatus();
}

void DocumentTranslationTask::stopPolling() {
    realaodCount = 0;
    filePath.clear();
    m_timer.stop();
}

void DocumentTranslationTask::refresh() {
    const auto record = Defaults::get(DocumentTranslationModel::key());
    if (!record)
        return;
    filePath = record->orginPath;
    requestStatus();
}

void DocumentTranslationTask::requestStatus() {
    const int upload = m_upload;
    const QString task = filePath;
    QPointer<DocumentTranslationTask> self(this);
    FNetworkTool::shared().request(QString::fromLatin1(kStatusPath), HttpMethod::GET,
                                   {{QStringLiteral("id"), task}}, [self, upload, task](const FResult &r) {
                                       if (self)
                                           self->handleStatusReply(r, upload, task);
                                   });
}

void DocumentTranslationTask::handleStatusReply(const FResult &result, int upload, const QString &task) {
    if (!result.isSuccess())
        return;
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
    if (DocumentStatusWord::isFinal(status))
        stopPolling();
}

void DocumentTranslationTask::updateDocumentHistory(const QString &price) {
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
