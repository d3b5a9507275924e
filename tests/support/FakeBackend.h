#pragma once

#include <QAbstractHttpServer>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <functional>

class QHttpServerRequest;

// A stand-in for the maker's backend on 127.0.0.1: replies are set per path (the JSON
// envelope {"isSucceed","message","result"}, or raw bytes with a status), and every request
// is recorded with method, path, query, headers and body.
class FakeBackend : public QAbstractHttpServer {
    Q_OBJECT
public:
    struct Request {
        QString method;
        QString path;
        QUrlQuery query;
        QHash<QString, QString> headers; // lower-case names
        QByteArray body;

        QJsonObject json() const;
        QString header(const QString &name) const { return headers.value(name.toLower()); }

        // One part of a multipart/form-data body.
        struct Part {
            QString name;
            QString fileName; // empty for a text part
            QString contentType;
            QByteArray data;
        };
        // The parts of a multipart/form-data body, in order (empty for any other body).
        QList<Part> parts() const;
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        bool hang = false; // never answer (time-out tests)
        QByteArray location = {}; // sent as the "Location" header when not empty (redirects)
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit FakeBackend(QObject *parent = nullptr);

    // Base address, e.g. "http://127.0.0.1:PORT" (no trailing slash).
    QString baseUrl() const;
    quint16 port() const { return m_port; }

    // {"isSucceed":"true","message":message,"result":result}
    void replySuccess(const QString &path, const QJsonValue &result = QJsonValue(),
                      const QString &message = "ok");
    // {"isSucceed":"false","message":message,"result":null}
    void replyUnusual(const QString &path, const QString &message);
    void replyRaw(const QString &path, int status, const QByteArray &body,
                  const QByteArray &contentType = "application/json");
    void hang(const QString &path);
    // Answers every request left hanging so far with reply (a whole HTTP/1.1 response, the
    // connection then closed); how many were answered.
    int answerHanging(const Reply &reply);
    void setHandler(const QString &path, Handler handler);
    // Answers every path that has no reply of its own (a backend refusing everything).
    void setFallback(Handler handler) { m_fallback = std::move(handler); }
    void clearReplies();

    static QJsonObject envelope(bool ok, const QString &message, const QJsonValue &result);

    // WeChat sign-in. LoadWechatLogin answers with the address of a stand-in authorisation page
    // on this server, whose redirect target is wechatCallbackAddress(). The page shows a
    // stand-in QR code and then sends the browser to the target with `code` and its state
    // (or with `callbackQuery` when that is set), the way `redirect` says. NewLogin of type 20
    // with that code answers with `token`; other sign-in types keep the NewLogin reply that
    // was set before (set those first).
    struct WechatStandIn {
        enum class Redirect { script, server, newWindow };
        QString code = QStringLiteral("wx-code-1");
        QString state = QStringLiteral("wx-state-1");
        QString token = QStringLiteral("wx-token-1");
        Redirect redirect = Redirect::script;
        int redirectAfterMs = 300; // how long the stand-in QR code shows (script and new window)
        QString callbackQuery = {};
    };
    void serveWechatSignIn(const WechatStandIn &standIn);
    static QString wechatPagePath() { return QStringLiteral("/wechat/qrconnect"); }
    QString wechatCallbackAddress() const { return baseUrl() + QStringLiteral("/wechat/callback"); }
    QString wechatPageAddress(const QString &state) const;

    QList<Request> requests() const { return m_requests; }
    QList<Request> requestsTo(const QString &path) const;
    QStringList requestPaths() const;
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    void requestReceived(const QString &path);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    quint16 m_port = 0;
    QHash<QString, Handler> m_handlers;
    Handler m_fallback;
    QList<Request> m_requests;
    QList<QPointer<QTcpSocket>> m_hanging;
};
