/*
 * Answers HTTP requests from a table that maps a path to a function making the reply; the reply
 * setters fill that table, so the latest one set for a path wins. handleRequest records a request
 * before it looks for a reply, then tries the path's own handler, then the fallback, and otherwise
 * leaves the 404 to missingHandler. A reply marked as hanging only parks the socket, and
 * answerHanging writes to the parked sockets later. The WeChat sign-in is built from the same
 * table, with several paths that lead from one to the next.
 */
#include "support/FakeBackend.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>

// Gives an empty object when the body is not valid JSON or holds something other than an object.
QJsonObject FakeBackend::Request::json() const {
    return QJsonDocument::fromJson(body).object();
}

static QString dispositionParam(const QByteArray &disposition, const QByteArray &param) {
    const QByteArray key = param + "=\"";
    // The leading "; " keeps name=" from matching inside filename=". In form-data; name="f";
    // filename="a.png" the two lookups give f and a.png; a missing parameter gives an empty
    // string.
    const qsizetype at = disposition.indexOf("; " + key);
    if (at < 0)
        return {};
    const qsizetype start = at + 2 + key.size();
    return QString::fromUtf8(disposition.mid(start, disposition.indexOf('"', start) - start));
}

// Walks from delimiter to delimiter, with pos at the dashes of the current one. The boundary is
// taken to be the last parameter of the Content-Type, since the rest of the header is used.
QList<FakeBackend::Request::Part> FakeBackend::Request::parts() const {
    const QString type = header("Content-Type");
    const qsizetype b = type.indexOf(QLatin1String("boundary="));
    if (!type.startsWith(QLatin1String("multipart/form-data")) || b < 0)
        return {};
    QByteArray boundary = type.mid(b + 9).toUtf8();
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    QList<Part> out;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        const qsizetype start = pos + delimiter.size();
        // Two dashes right after the delimiter mark the end of the whole body.
        if (body.mid(start, 2) == "--")
            break;
        // The line break before a delimiter belongs to the delimiter, so searching for both
        // together keeps it out of the part's data. A last part without a closing delimiter is
        // left out.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (next < 0)
            break;
        const QByteArray chunk = body.mid(start + 2, next - start - 2); // after the delimiter's CRLF
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        Part part;
        for (const QByteArray &line : chunk.left(split).split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.toLower().startsWith("content-disposition:")) {
                part.name = dispositionParam(l, "name");
                part.fileName = dispositionParam(l, "filename");
            } else if (l.toLower().startsWith("content-type:")) {
                part.contentType = QString::fromUtf8(l.mid(13).trimmed());
            }
        }
        part.data = chunk.mid(split + 4);
        out.append(part);
        // Skips that line break, so pos is at the dashes again.
        pos = next + 2;
    }
    return out;
}

FakeBackend::FakeBackend(QObject *parent)
    : QAbstractHttpServer(parent) {
    // Port 0 lets the system pick a free port, so several servers can run side by side; baseUrl is
    // built from the port returned here.
    m_port = listen(QHostAddress::LocalHost, 0);
}

QString FakeBackend::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QJsonObject FakeBackend::envelope(bool ok, const QString &message, const QJsonValue &result) {
    return {{"isSucceed", ok ? "true" : "false"}, {"message", message}, {"result", result}};
}

void FakeBackend::replySuccess(const QString &path, const QJsonValue &result, const QString &message) {
    const QByteArray body = QJsonDocument(envelope(true, message, result)).toJson(QJsonDocument::Compact);
    replyRaw(path, 200, body);
}

// The refusal is told in the envelope alone: the HTTP status stays 200, so a client has to read
// isSucceed to notice it.
void FakeBackend::replyUnusual(const QString &path, const QString &message) {
    const QByteArray body =
        QJsonDocument(envelope(false, message, QJsonValue::Null)).toJson(QJsonDocument::Compact);
    replyRaw(path, 200, body);
}

void FakeBackend::replyRaw(const QString &path, int status, const QByteArray &body,
                           const QByteArray &contentType) {
    Reply r{status, body, contentType, false};
    m_handlers.insert(path, [r](const Request &) { return r; });
}

void FakeBackend::hang(const QString &path) {
    m_handlers.insert(path, [](const Request &) { return Reply{200, {}, {}, true}; });
}

// Writes the response by hand to the sockets parked by handleRequest. The list is emptied on the
// way, so a second call answers only requests that came since; clients that have gone are skipped
// and not counted.
int FakeBackend::answerHanging(const Reply &reply) {
    int answered = 0;
    for (const QPointer<QTcpSocket> &socket : std::exchange(m_hanging, {})) {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            continue;
        socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + " Answer\r\nContent-Type: " +
                      reply.contentType + "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                      "\r\nConnection: close\r\n\r\n" + reply.body);
        socket->disconnectFromHost();
        ++answered;
    }
    return answered;
}

void FakeBackend::setHandler(const QString &path, Handler handler) {
    m_handlers.insert(path, std::move(handler));
}

QString FakeBackend::wechatPageAddress(const QString &state) const {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("appid"), QStringLiteral("wx-stand-in"));
    // Encoded beforehand because the callback address has colons and slashes of its own and must
    // travel as one value.
    query.addQueryItem(QStringLiteral("redirect_uri"),
                       QString::fromLatin1(QUrl::toPercentEncoding(wechatCallbackAddress())));
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("snsapi_login"));
    query.addQueryItem(QStringLiteral("state"), state);
    return baseUrl() + wechatPagePath() + '?' + query.query(QUrl::FullyEncoded) + QStringLiteral("#wechat_redirect");
}

// Sets replies for the steps in the order a client takes them: the page address, the page, the
// callback and the sign-in with the code. The handlers hold copies of standIn, so changing it
// afterwards has no effect.
void FakeBackend::serveWechatSignIn(const WechatStandIn &standIn) {
    replySuccess(QStringLiteral("/api/Member/LoadWechatLogin"), wechatPageAddress(standIn.state));

    QUrlQuery back;
    back.addQueryItem(QStringLiteral("code"), standIn.code);
    back.addQueryItem(QStringLiteral("state"), standIn.state);
    // callbackQuery replaces the whole query, code and state included, and is given without the
    // question mark.
    const QString target = wechatCallbackAddress() + '?' +
                           (standIn.callbackQuery.isEmpty() ? back.query(QUrl::FullyEncoded) : standIn.callbackQuery);
    setHandler(wechatPagePath(), [standIn, target](const Request &) {
        // The redirect comes at once here: no page is shown and redirectAfterMs plays no part.
        if (standIn.redirect == WechatStandIn::Redirect::server)
            return Reply{302, {}, "text/html", false, target.toUtf8()};
        const QString go = standIn.redirect == WechatStandIn::Redirect::newWindow
                               ? QStringLiteral("window.open(\"%1\", \"_blank\");")
                               : QStringLiteral("location.href = \"%1\";");
        const QString page = QStringLiteral("<html><body style=\"margin:0\">"
                                            "<div id=\"qr\" style=\"width:200px;height:200px;background:#000\"></div>"
                                            "<script>setTimeout(function () { %1 }, %2);</script>"
                                            "</body></html>")
                                 .arg(go.arg(target))
                                 .arg(standIn.redirectAfterMs);
        return Reply{200, page.toUtf8(), "text/html"};
    });
    replyRaw(QStringLiteral("/wechat/callback"), 200, "<html><body>callback reached</body></html>", "text/html");

    // Must be read before setHandler below replaces it. It is empty when no sign-in reply was set,
    // and other sign-in types then get a 404.
    const Handler previous = m_handlers.value(QStringLiteral("/api/Member/NewLogin"));
    setHandler(QStringLiteral("/api/Member/NewLogin"), [previous, standIn](const Request &r) {
        const QJsonObject body = r.json();
        // A type that is missing or not a JSON number reads as 0 and so goes to the earlier
        // handler.
        if (body.value(QStringLiteral("type")).toInt() != 20)
            return previous ? previous(r) : Reply{404, "not found", "text/plain"};
        const bool known = body.value(QStringLiteral("wechatCode")).toString() == standIn.code;
        const QJsonObject reply = known ? envelope(true, QStringLiteral("ok"), QJsonObject{{"token", standIn.token}})
                                        : envelope(false, QStringLiteral("授权码无效"), QJsonValue::Null);
        return Reply{200, QJsonDocument(reply).toJson(QJsonDocument::Compact)};
    });
}

// Recorded requests and parked sockets stay; only the replies go, the WeChat ones included.
void FakeBackend::clearReplies() {
    m_handlers.clear();
    m_fallback = nullptr;
}

// Compares the path alone, without the query, and keeps the order of arrival.
QList<FakeBackend::Request> FakeBackend::requestsTo(const QString &path) const {
    QList<Request> out;
    for (const Request &r : m_requests) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

QStringList FakeBackend::requestPaths() const {
    QStringList out;
    for (const Request &r : m_requests)
        out.append(r.path);
    return out;
}

static QString methodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
        return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    default:
        return QStringLiteral("OTHER");
    }
}

// Returning true means the socket is dealt with, either answered or parked; false passes the
// request on to missingHandler.
bool FakeBackend::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    Request rec;
    rec.method = methodName(request.method());
    rec.path = request.url().path();
    rec.query = request.query();
    // Names are stored in lower case because Request::header looks them up that way; of a repeated
    // header the last value stays.
    for (const auto &h : request.headers())
        rec.headers.insert(QString::fromLatin1(h.first).toLower(), QString::fromUtf8(h.second));
    rec.body = request.body();
    m_requests.append(rec);
    // Sent before the lookup, so a directly connected slot finds the request recorded and can
    // still set the reply for it.
    Q_EMIT requestReceived(rec.path);

    const auto it = m_handlers.constFind(rec.path);
    if (it == m_handlers.constEnd() && !m_fallback)
        return false; // -> missingHandler
    const Reply reply = it == m_handlers.constEnd() ? m_fallback(rec) : it.value()(rec);
    if (reply.hang) {
        // No responder is made and nothing is written, so the client goes on waiting. The guarded
        // pointer turns null if the socket is destroyed meanwhile.
        m_hanging.append(socket);
        return true;
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    if (!reply.location.isEmpty()) {
        responder.write(reply.body, {{"Content-Type", reply.contentType}, {"Location", reply.location}},
                        QHttpServerResponder::StatusCode(reply.status));
        return true;
    }
    responder.write(reply.body, reply.contentType, QHttpServerResponder::StatusCode(reply.status));
    return true;
}

void FakeBackend::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.write(QByteArray("not found"), "text/plain", QHttpServerResponder::StatusCode::NotFound);
}
