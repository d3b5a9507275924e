#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QThread;

// One streamed POST of the AI assistant. The transfer lives on the AI streams' own thread and
// hands the response body to handleChunk() piece by piece as it arrives, then calls finish()
// once, both on that thread and in order. It keeps itself alive from start() until finish()
// has run; owners may drop their reference at any time.
class StreamTransfer : public QObject {
    Q_OBJECT
public:
    ~StreamTransfer() override;

    // Makes a transfer owned by shared pointers; the last reference deletes it on its own thread.
    template <typename T, typename... Args> static std::shared_ptr<T> make(Args &&...args) {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T *t) { t->deleteLater(); });
    }

    // The thread every transfer's handlers run on; started on first use.
    static QThread *streamThread();

    // The request both AI streams send: POST, 60-second time-out, the application's headers and,
    // when a sign-in token is stored, "Authorization". Main thread (reads the user defaults).
    static QNetworkRequest makeRequest(const QUrl &url);

    // HTTP status of the reply, 0 until its headers have arrived.
    int httpStatus() const { return m_httpStatus.load(); }
    bool isCancelled() const { return m_cancelled.load(); }

protected:
    StreamTransfer();

    // Sends the request (main thread). self is this transfer's own shared pointer.
    void startTransfer(std::shared_ptr<StreamTransfer> self, const QNetworkRequest &request,
                       const QByteArray &body);
    // Sends nothing and calls finish(error) on the transfer's thread (main thread): for a request
    // that cannot be made.
    void failWithoutTransfer(std::shared_ptr<StreamTransfer> self, const QString &error);
    // Stops handling data and aborts the request; finish() still runs once. Any thread.
    void cancelTransfer();

    virtual void handleChunk(const QByteArray &chunk) = 0;
    // error is empty when the transfer completed.
    virtual void finish(const QString &error) = 0;

private:
    void send(const QNetworkRequest &request, const QByteArray &body);
    void abortNow();
    void complete();

    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_httpStatus{0};
    std::shared_ptr<StreamTransfer> m_keepAlive;
    QNetworkAccessManager *m_nam = nullptr;
    QNetworkReply *m_reply = nullptr;
    bool m_finished = false;
};
