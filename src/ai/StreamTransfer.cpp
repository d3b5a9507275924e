#include "ai/StreamTransfer.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

#include "platform/defaults/UserDefaults.h"

namespace {
QThread *g_thread = nullptr;

void stopThread() {
    if (!g_thread)
        return;
    g_thread->quit();
    g_thread->wait();
    delete g_thread;
    g_thread = nullptr;
}

constexpr int kTimeoutMs = 60000;
constexpr qint64 kReadBufferBytes = 64 * 1024;
// The body is handed on in pieces of at most this size: buffers of this size are reused by the
// allocator, where larger ones raise its threshold for returning memory and stay with the
// process (a 20 MB reply then left tens of megabytes behind).
constexpr qint64 kPieceBytes = 16 * 1024;
} // namespace

StreamTransfer::StreamTransfer() {
    moveToThread(streamThread());
}

StreamTransfer::~StreamTransfer() = default;

QThread *StreamTransfer::streamThread() {
    static const bool started = [] {
        g_thread = new QThread;
        g_thread->setObjectName(QStringLiteral("ai-stream"));
        g_thread->start();
        qAddPostRoutine(stopThread);
        return true;
    }();
    Q_UNUSED(started);
    return g_thread;
}

QNetworkRequest StreamTransfer::makeRequest(const QUrl &url) {
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setRawHeader("Version", VELQO_VERSION);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("platform", "4");
    const QJsonValue token = UserDefaults::standard().value(QStringLiteral("login_token"));
    if (!token.isUndefined() && !token.isNull())
        request.setRawHeader("Authorization", "Bearer " + token.toString().toUtf8());
    return request;
}

void StreamTransfer::startTransfer(std::shared_ptr<StreamTransfer> self, const QNetworkRequest &request,
                                   const QByteArray &body) {
    m_keepAlive = std::move(self);
    QMetaObject::invokeMethod(
        this, [this, request, body] { send(request, body); }, Qt::QueuedConnection);
}

void StreamTransfer::failWithoutTransfer(std::shared_ptr<StreamTransfer> self, const QString &error) {
    m_keepAlive = std::move(self);
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            m_finished = true;
            finish(error);
            auto keep = std::move(m_keepAlive);
            Q_UNUSED(keep);
        },
        Qt::QueuedConnection);
}

void StreamTransfer::cancelTransfer() {
    m_cancelled.store(true);
    QMetaObject::invokeMethod(
        this, [this] { abortNow(); }, Qt::QueuedConnection);
}

void StreamTransfer::send(const QNetworkRequest &request, const QByteArray &body) {
    m_nam = new QNetworkAccessManager(this);
    m_reply = m_nam->post(request, body);
    // The network thread reads no more than this ahead of the handler.
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        m_httpStatus.store(m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    });
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        while (!m_cancelled.load() && m_reply->bytesAvailable() > 0) {
            const QByteArray chunk = m_reply->read(kPieceBytes);
            if (chunk.isEmpty())
                break;
            handleChunk(chunk);
        }
        // A transfer cancelled by its own handler stops here, not after the data queued for
        // this thread meanwhile.
        if (m_cancelled.load())
            abortNow();
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] { complete(); });
    if (m_cancelled.load())
        abortNow();
}

void StreamTransfer::abortNow() {
    if (m_reply && !m_finished)
        m_reply->abort();
}

void StreamTransfer::complete() {
    if (m_finished)
        return;
    m_finished = true;
    while (m_reply->isOpen() && !m_cancelled.load() && m_reply->bytesAvailable() > 0) {
        const QByteArray rest = m_reply->read(kPieceBytes);
        if (rest.isEmpty())
            break;
        handleChunk(rest);
    }
    const QString error = m_reply->error() == QNetworkReply::NoError ? QString() : m_reply->errorString();
    finish(error);
    m_reply->deleteLater();
    // The last reference may go here; the transfer is then deleted on its own thread.
    auto keep = std::move(m_keepAlive);
    Q_UNUSED(keep);
}
