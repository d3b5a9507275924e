/*
 * Downloads a document in one request, holds the whole body in memory and writes it once the reply
 * has finished. Failures of address, transfer and writing all reach the caller as one error text.
 */
#include "document/DocumentDownload.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

#include "core/FNetworkTool.h"
#include "platform/log/LogPrint.h"
#include "core/SavedFile.h"

void DocumentDownload::save(const QString &address, const QString &path, QObject *context,
                            std::function<void(const QString &error)> done) {
    const QUrl url(address);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        // Here done runs before save() returns.
        if (done)
            done(QStringLiteral("下载链接无效"));
        return;
    }
    QNetworkRequest request(url);
    // Qt counts this as time without any transferred bytes, not as the total duration.
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = FNetworkTool::shared().networkAccessManager()->get(request);
    QPointer<QObject> guard(context);
    // Tied to the reply, not to context: if context is gone the file is still written and only
    // done is skipped.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, path, guard, done] {
        reply->deleteLater();
        QString error;
        const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError)
            error = reply->errorString();
        else if (httpStatus != 0 && httpStatus != 200)
            error = QStringLiteral("HTTP %1").arg(httpStatus);
        else
            error = SavedFile::write(path, reply->readAll());
        if (!error.isEmpty())
            logPrint(QStringLiteral("保存译文失败：") + error);
        if (guard && done)
            done(error);
    });
}

QString DocumentDownload::proposedName(const QString &address, const QString &fallback) {
    // Only the path counts: "/a/b.docx?x=1" gives "b.docx", while "/a/" gives the fallback.
    const QString name = QFileInfo(QUrl(address).path()).fileName();
    return name.isEmpty() ? fallback : name;
}
