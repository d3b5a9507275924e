/*
 * Sends JSON requests and multipart uploads and turns their replies into an FResult for the
 * caller's completion. request() and requestQuietly() go through sendJson(), both uploads through
 * startUpload(); readReply() then applies the limits and decodes the body, and a handler logs,
 * sets the status, calls the completion and may show a toast or sign the user out. Requests share
 * the base host and the stored login token. The token is noted before a request leaves, so that a
 * late refusal can be matched with the sign-in it belongs to.
 */
#include "core/FNetworkTool.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/config/AppConfig.h"
#include "core/BackgroundTask.h"
#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "core/GlobalFunctions.h"
#include "core/JsonFields.h"
#include "core/LogMask.h"
#include "platform/log/LogPrint.h"
#include "core/ReplyLimits.h"
#include "core/WindowHooks.h"
#include "core/UserBaseModel.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/MainQueue.h"

// What readReply() passes on: either decoded is set, or error tells why not. An empty httpStatus
// means that no HTTP response came or that the deadline cut it off.
struct FNetworkTool::ReplyOutcome {
    std::optional<QJsonValue> decoded;
    QString error;
    std::optional<int> httpStatus;
    bool timedOut = false;
};

namespace {

using ReplyOutcome = FNetworkTool::ReplyOutcome;

const QString kLoginTokenKey = QStringLiteral("login_token");
const QString kSignedInElsewhere = QStringLiteral("其他设备登录");
const QByteArray kUploadVersion = "1.1.5";
constexpr qint64 kJpegFullQualityLimit = 2'250'000;

// Tells a missing token (nullopt) from a stored empty one, a difference the sign-out tickets carry
// along.
std::optional<QString> storedToken() {
    UserDefaults &defaults = UserDefaults::standard();
    if (!defaults.contains(kLoginTokenKey))
        return std::nullopt;
    return defaults.string(kLoginTokenKey);
}

// Filled on first use from the chosen network line, or from AppConfig when none is stored. Later
// changes to the stored line have no effect here until setBaseHost() is called.
QString &baseHostStorage() {
    static QString host = [] {
        const auto stored = Defaults::get(DefaultsKeys::hostChannelSeletctHost());
        return stored ? *stored : AppConfig::apiBase();
    }();
    return host;
}

// The body as one JSON value (a bare scalar included), nullopt when it is not JSON.
std::optional<QJsonValue> decodeJson(const QByteArray &body) {
    QJsonParseError error{};
    // The brackets make any single JSON value parse as a one-element array: 42 becomes [42] and
    // yields 42. An empty body gives [] and a body of 1,2 gives two elements, so the size test
    // refuses both.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().first();
}

// Bodies larger than this are decoded on a worker thread, so the window keeps answering.
constexpr qsizetype kDecodeOnWorkerBytes = 256 * 1024;
// What the log keeps of a reply body: its line stays under 2,000 characters.
constexpr qsizetype kLoggedBodyChars = 1800;

// The completion, told whether the request ran out of time.
FCompletion noting(bool timedOut, FCompletion completion) {
    // An empty completion is returned unwrapped: the wrapper would count as present in the
    // callers' tests and then call nothing.
    if (!timedOut || !completion)
        return completion;
    return [completion = std::move(completion)](const FResult &r) {
        FResult told = r;
        told.timedOut = true;
        completion(told);
    };
}

// Leaves the error empty when a body was decoded, even if the reply also reports a network or HTTP
// error; the handlers then go by the body.
void fillError(ReplyOutcome &out, QNetworkReply *reply) {
    if (out.decoded)
        return;
    if (reply->error() != QNetworkReply::NoError)
        out.error = reply->errorString();
    else
        out.error =
            QStringLiteral("The reply could not be read as JSON (HTTP %1)").arg(out.httpStatus.value_or(0));
}

// Reads a finished reply and hands the outcome to done on the main thread. A body is decoded
// whatever the HTTP status; without any HTTP response there is nothing to decode. A reply cut
// off by its limits is a failure; one cut off by the deadline counts as no reply at all.
void readReply(QNetworkReply *reply, ReplyLimits *limits, QObject *context,
               std::function<void(const ReplyOutcome &)> done) {
    ReplyOutcome out;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        out.httpStatus = status.toInt();
    const QByteArray body = limits->takeBody();
    if (limits->breach() != ReplyLimits::Breach::none) {
        out.error = limits->describe();
        // Clearing the status makes the handlers treat a timeout like a missing response, even if
        // the headers had arrived. A reply cut off for its size keeps its status.
        if (limits->breach() == ReplyLimits::Breach::deadline) {
            out.httpStatus.reset();
            out.timedOut = true;
        }
        done(out);
        return;
    }
    if (!out.httpStatus) {
        fillError(out, reply);
        done(out);
        return;
    }
    // Below 262,144 bytes done runs before this function returns; larger bodies finish in a later
    // turn of the event loop. Replies can therefore complete in another order than they arrived.
    if (body.size() < kDecodeOnWorkerBytes) {
        out.decoded = decodeJson(body);
        fillError(out, reply);
        done(out);
        return;
    }
    // The caller has already scheduled the reply for deletion, so it may be gone when the worker
    // finishes. The guard then reads as null and the JSON message is used instead.
    QPointer<QNetworkReply> alive(reply);
    // The worker gets its own handle on the bytes and touches nothing else. The continuation runs
    // on the thread of context, and is dropped if context no longer exists.
    QtConcurrent::run([body] {
        return decodeJson(body);
    }).then(context, [out, alive, done](const std::optional<QJsonValue> &decoded) mutable {
        out.decoded = decoded;
        if (!decoded)
            out.error = alive && alive->error() != QNetworkReply::NoError
                            ? alive->errorString()
                            : QStringLiteral("The reply could not be read as JSON (HTTP %1)")
                                  .arg(out.httpStatus.value_or(0));
        done(out);
    });
}

// A reply body for the log: masked, and cut to a bounded prefix.
QString loggedBody(const QJsonValue &value) {
    // Masking comes before the cut, so the prefix holds masked text alone; the count appended is
    // that of the masked text too.
    QString text = LogMask::describe(value);
    if (text.size() > kLoggedBodyChars)
        text = text.left(kLoggedBodyChars) + QStringLiteral("… (%1 characters in all)").arg(text.size());
    return text;
}

QString variantText(const QVariant &v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // QVariant::toString() gives an empty text for lists and maps, so they are sent as compact
    // JSON: a list of 1 and 2 becomes [1,2].
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList ||
        v.typeId() == QMetaType::QVariantMap || v.typeId() == QMetaType::QVariantHash) {
        const QJsonValue j = QJsonValue::fromVariant(v);
        return QString::fromUtf8(j.isArray() ? QJsonDocument(j.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(j.toObject()).toJson(QJsonDocument::Compact));
    }
    return v.toString();
}

// Leaves "/" and "?" as they are, which a query may contain, and encodes "&" and "=" so that a
// value cannot split its pair: "a b&c" becomes "a%20b%26c". The result is plain ASCII, so Latin-1
// loses nothing.
QString escapeQuery(const QString &text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "/?"));
}

// Flattens nested values by extending the name: {"a": {"b": 1}} gives a[b]=1 and {"ids": [1, 2]}
// gives ids[]=1 and ids[]=2, with the brackets percent-encoded. An empty list or map adds nothing
// at all.
void appendQueryComponents(QStringList &out, const QString &name, const QVariant &value) {
    QVariant v = value;
    // JSON values are unwrapped into ordinary variants first, or objects and arrays would miss the
    // map and list cases below.
    if (v.typeId() == QMetaType::QJsonValue || v.typeId() == QMetaType::QJsonArray ||
        v.typeId() == QMetaType::QJsonObject)
        v = QJsonValue::fromVariant(v).toVariant();
    switch (v.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            appendQueryComponents(out, name + '[' + it.key() + ']', it.value());
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        for (const QVariant &e : v.toList())
            appendQueryComponents(out, name + QStringLiteral("[]"), e);
        return;
    case QMetaType::Bool:
        // Flags are 1 and 0 in a query, whereas variantText() writes true and false into form
        // fields.
        out.append(escapeQuery(name) + '=' + (v.toBool() ? '1' : '0'));
        return;
    default:
        out.append(escapeQuery(name) + '=' + escapeQuery(v.isNull() ? QString() : v.toString()));
    }
}

QHttpPart textPart(const QString &name, const QString &value) {
    QHttpPart part;
    QString quoted = name;
    // A bare quote would end the quoted name early and break the header.
    quoted.replace('"', QStringLiteral("%22"));
    part.setRawHeader("Content-Disposition", "form-data; name=\"" + quoted.toUtf8() + '"');
    part.setBody(value.toUtf8());
    return part;
}

QHttpPart filePart(const QByteArray &data, const QString &fileName, const QString &mimeType) {
    QHttpPart part;
    QString quoted = fileName;
    quoted.replace('"', QStringLiteral("%22"));
    part.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=\"" + quoted.toUtf8() + '"');
    part.setRawHeader("Content-Type", mimeType.toUtf8());
    part.setBody(data);
    return part;
}

} // namespace

FNetworkTool &FNetworkTool::shared() {
    // The object is never deleted, so its network manager is not torn down during static
    // destruction, after the application object is gone.
    static FNetworkTool *tool = new FNetworkTool;
    return *tool;
}

FNetworkTool::FNetworkTool(QObject *parent)
    : QObject(parent)
    , m_nam(new QNetworkAccessManager(this)) {}

QString FNetworkTool::baseHost() {
    return baseHostStorage();
}
void FNetworkTool::setBaseHost(const QString &host) {
    // Counts from the next addressFor() on; requests already sent keep their address. The choice
    // is not stored here.
    baseHostStorage() = host;
}

// Full addresses pass unchanged. Anything else is appended to the base host as it stands, with no
// slash put between them.
QString FNetworkTool::addressFor(const QString &path) {
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://")))
        return path;
    return baseHost() + path;
}

// Decides whether the login token may go along: scheme, host and port must all match the current
// base host. Without a usable base host the answer is no.
bool FNetworkTool::isBackendOrigin(const QString &address) {
    const QUrl base(baseHost());
    const QUrl target(address);
    if (!base.isValid() || !target.isValid() || base.host().isEmpty())
        return false;
    const auto defaultPort = [](const QUrl &u) {
        return u.port(u.scheme() == QLatin1String("https") ? 443 : 80);
    };
    return base.scheme().compare(target.scheme(), Qt::CaseInsensitive) == 0 &&
           base.host().compare(target.host(), Qt::CaseInsensitive) == 0 &&
           defaultPort(base) == defaultPort(target);
}

QString FNetworkTool::encodeQuery(const QVariantMap &parameters) {
    QStringList components;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        appendQueryComponents(components, it.key(), it.value());
    return components.join('&');
}

// Picks the JPEG quality from the uncompressed size: up to 2,250,000 bytes it is 1.0, beyond that
// it falls in proportion. An opaque 3000 × 1000 picture counts as 9,000,140 bytes and gets about
// 0.25.
double FNetworkTool::jpegQuality(qint64 tiffBytes) {
    if (tiffBytes <= kJpegFullQualityLimit)
        return 1.0;
    return double(kJpegFullQualityLimit) / double(tiffBytes);
}

// Works out the size of an uncompressed TIFF with 8-bit samples without encoding one. The overhead
// is 140 bytes for an opaque picture and 154 with alpha.
qint64 FNetworkTool::tiffSize(const QImage &image) {
    if (image.isNull())
        return 0;
    const qint64 samples = image.hasAlphaChannel() ? 4 : 3;
    const qint64 tags = image.hasAlphaChannel() ? 11 : 10;
    // Header, one directory of tags, the bits-per-sample array, then the pixels in one strip.
    const qint64 overhead = 8 + 2 + tags * 12 + 4 + 2 * samples;
    return overhead + qint64(image.width()) * image.height() * samples;
}

void FNetworkTool::setRequestTimeout(QNetworkRequest &request) const {
    request.setTransferTimeout(kRequestTimeoutMs);
}

void FNetworkTool::addAuthorization(QNetworkRequest &request, const QString &address) const {
    UserDefaults &defaults = UserDefaults::standard();
    // addressFor() lets full addresses through, so a request may lead away from the backend; it
    // then goes out without the token.
    if (!defaults.contains(kLoginTokenKey) || !isBackendOrigin(address))
        return;
    request.setRawHeader("Authorization", "Bearer " + defaults.string(kLoginTokenKey).toUtf8());
    // The token never follows a redirect to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
}

bool FNetworkTool::isSignedInElsewhere(const QString &message) {
    return message.contains(kSignedInElsewhere);
}

// Must be taken before the request is sent: it records the token stored at that moment, which may
// have changed by the time the reply arrives.
SignOutGate::Ticket FNetworkTool::signOutTicket(RequestSource source) {
    return {storedToken(), source == RequestSource::signInPage};
}

// The gate compares the ticket with the token stored now, so a late refusal of an earlier sign-in
// can be turned away instead of ending a newer one.
void FNetworkTool::signOutFor(const SignOutGate::Ticket &ticket) {
    if (SignOutGate::admits(ticket, storedToken()))
        forceLogout();
    else
        logPrint(QStringLiteral("refused reply ignored: its sign-in is no longer current"));
}

QNetworkReply *FNetworkTool::sendJson(const QString &address, HttpMethod method, const QVariantMap &parameters,
                                      const std::optional<QString> &bearer,
                                      std::function<void(const ReplyOutcome &)> done) {
    QUrl url(address);
    if (method == HttpMethod::GET && !parameters.isEmpty()) {
        // A query already in the address is kept and the parameters follow it: x=1 with y set to 2
        // gives x=1&y=2. Both halves are percent-encoded by now, hence the strict mode, which does
        // not reinterpret them.
        const QString existing = url.query(QUrl::FullyEncoded);
        const QString query = encodeQuery(parameters);
        url.setQuery(existing.isEmpty() ? query : existing + '&' + query, QUrl::StrictMode);
    }

    QNetworkRequest req(url);
    req.setRawHeader("Version", VELQO_VERSION);
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("Content-Type", "application/json");
    req.setRawHeader("platform", "13");
    // An explicit bearer takes the place of the stored token, so a request can carry a token that
    // has not been saved.
    if (bearer) {
        req.setRawHeader("Authorization", "Bearer " + bearer->toUtf8());
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    } else {
        addAuthorization(req, address);
    }
    setRequestTimeout(req);

    // GET parameters are already in the address, so the body stays empty. The other methods send a
    // JSON object, {} when there are no parameters.
    const QByteArray body =
        method == HttpMethod::GET
            ? QByteArray()
            : QJsonDocument(QJsonObject::fromVariantMap(parameters)).toJson(QJsonDocument::Compact);
    QNetworkReply *reply = nullptr;
    switch (method) {
    case HttpMethod::GET:
        reply = m_nam->get(req);
        break;
    case HttpMethod::POST:
        reply = m_nam->post(req, body);
        break;
    case HttpMethod::PUT:
        reply = m_nam->put(req, body);
        break;
    case HttpMethod::DELETE:
        // Qt's deleteResource() takes no body, and the parameters travel in one here.
        reply = m_nam->sendCustomRequest(req, "DELETE", body);
        break;
    }
    // The transfer timeout set above starts again whenever data moves, so a slow trickle could go
    // on for long; the deadline given here bounds the whole wait.
    ReplyLimits *limits = ReplyLimits::attach(reply, kMaxReplyBytes, m_deadlineMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, limits, done = std::move(done)] {
        // Deletion waits for the event loop, so readReply() can still use the reply in this call.
        reply->deleteLater();
        readReply(reply, limits, this, done);
    });
    return reply;
}

void FNetworkTool::request(const QString &path, HttpMethod method, const QVariantMap &parameters,
                           FCompletion completion, RequestSource source) {
    const SignOutGate::Ticket ticket = signOutTicket(source);
    const QString address = addressFor(path);
    sendJson(address, method, parameters, std::nullopt,
             [this, address, parameters, completion, ticket](const ReplyOutcome &o) {
                 handleJSONResponse(o.decoded, o.error, o.httpStatus, false, address, parameters,
                                    noting(o.timedOut, completion), false, ticket);
             });
}

// For callers that show the outcome themselves: no toast and no sign-out follow, and address,
// parameters and body stay out of the log. The returned reply lets the caller follow or abort the
// request.
QNetworkReply *FNetworkTool::requestQuietly(const QString &path, HttpMethod method, const QVariantMap &parameters,
                                            const std::optional<QString> &bearer, FCompletion completion) {
    const QString address = addressFor(path);
    return sendJson(address, method, parameters, bearer, [this, address, completion](ReplyOutcome o) {
        // request() goes by a JSON body even with an HTTP error status. Here a status outside 200
        // to 299 drops the body, so the completion gets a failure such as "HTTP status 500".
        if (o.httpStatus && (*o.httpStatus < 200 || *o.httpStatus > 299) && o.decoded) {
            o.decoded.reset();
            o.error = QStringLiteral("HTTP status %1").arg(*o.httpStatus);
        }
        handleJSONResponse(o.decoded, o.error, o.httpStatus, true, address, {}, completion, true);
    });
}

// A decoded body settles the outcome whatever the HTTP status; the status is looked at only when
// there is none. The completion runs before any toast or sign-out, so the caller can finish its
// own work while its page is still there.
void FNetworkTool::handleJSONResponse(const std::optional<QJsonValue> &decoded, const QString &error,
                                      std::optional<int> httpStatus, bool authLog, const QString &address,
                                      const QVariantMap &parameters, const FCompletion &completion,
                                      bool silent, const std::optional<SignOutGate::Ticket> &ticket) {
    const SignOutGate::Ticket sentWith = ticket.value_or(signOutTicket());
    if (authLog) {
        logPrint(QStringLiteral("🔐 认证请求完成，HTTP 状态：%1").arg(httpStatus.value_or(0)));
    } else {
        logPrint(QStringLiteral("🚀 url: ") + LogMask::maskUrl(address));
        logPrint(QStringLiteral("📦 params: ") + LogMask::describe(parameters));
    }

    FResult result;
    result.httpStatus = httpStatus;
    if (decoded) {
        if (!authLog)
            logPrint(QStringLiteral("🍺 result:") + loggedBody(*decoded));
        const QJsonObject envelope = decoded->toObject();
        const QString message = Lenient::string(envelope, QStringLiteral("message"));
        result.reply = *decoded;
        // Anything but the text "true", a missing field included, counts as unusual. Such a result
        // still carries the whole reply as well as its message.
        if (Lenient::string(envelope, QStringLiteral("isSucceed")) == QLatin1String("true")) {
            result.status = FResponseStatus::success;
            if (completion)
                completion(result);
            return;
        }
        result.status = FResponseStatus::unusual;
        result.message = message;
        if (completion)
            completion(result);
        if (silent)
            return;
        // This message leads to a sign-out attempt in place of a toast. An empty message shows
        // nothing, and the completion alone tells of it.
        if (isSignedInElsewhere(message))
            signOutFor(sentWith);
        else if (!message.isEmpty())
            toastLater(message);
        return;
    }

    if (!authLog)
        logPrint(QStringLiteral("❌ 请求错误: ") + error);
    result.status = FResponseStatus::failure;
    if (!error.isEmpty())
        result.message = error;
    if (completion)
        completion(result);
    if (silent)
        return;
    // No status means no response or a timeout, which gets the network toast. Another status
    // without readable JSON, such as 500, is left to the completion.
    if (!httpStatus)
        networkFailureToastLater();
    else if (*httpStatus == 401)
        signOutFor(sentWith);
}

void FNetworkTool::forceLogout() {
    logPrint(QStringLiteral("forced sign-out"));
    // The token and the user record go first, so the sign-in page shown at the end no longer finds
    // the old sign-in. The hooks are tested because they are empty until the application has
    // installed them.
    UserDefaults::standard().remove(kLoginTokenKey);
    UserBaseModel::store(std::nullopt);
    if (WindowHooks::shared().closeTranslateWindow)
        WindowHooks::shared().closeTranslateWindow();
    if (WindowHooks::shared().showSignIn)
        WindowHooks::shared().showSignIn(QColor(240, 240, 240));
}

void FNetworkTool::uploadImage(const QString &path, const QImage &image, const QVariantMap &parameters,
                               FCompletion completion) {
    // A large picture takes a noticeable time to compress: that happens on a worker thread,
    // the upload itself starts back on the main thread.
    BackgroundTask::run<std::optional<QByteArray>>(
        this, [image] { return imageJPEGData(image, jpegQuality(tiffSize(image))); },
        [this, path, parameters, completion,
         pixels = qint64(image.width()) * image.height()](const std::optional<QByteArray> &jpeg) {
            // The completion is called even though nothing was sent, so a caller waiting for the
            // end of its upload is not left hanging.
            if (!jpeg) {
                logPrint(QStringLiteral("upload %1: the picture cannot be encoded as JPEG, nothing sent")
                             .arg(path));
                FResult r;
                r.message = QStringLiteral("图片无法编码");
                if (completion)
                    completion(r);
                return;
            }
            auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
                multiPart->append(textPart(it.key(), variantText(it.value())));
            multiPart->append(filePart(*jpeg, QStringLiteral("file.jpeg"), QStringLiteral("image/jpeg")));
            // Login token and ticket are read in this call, after the compression, so they belong
            // to the moment of sending. startUpload() also takes over multiPart.
            startUpload(path, multiPart, parameters, UploadKind::image, pictureReplyLimit(pixels), completion);
        });
}

void FNetworkTool::uploadFile(const QString &path, const QByteArray &data, const QString &fileName,
                              const QString &mimeType, const QVariantMap &parameters,
                              FCompletion completion) {
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        multiPart->append(textPart(it.key(), variantText(it.value())));
    multiPart->append(filePart(data, fileName, mimeType));
    startUpload(path, multiPart, parameters, UploadKind::file, kMaxReplyBytes, std::move(completion));
}

// Lets the permitted reply grow with the picture, since a fixed bound would not fit both small and
// large ones. A negative pixel count adds nothing.
qint64 FNetworkTool::pictureReplyLimit(qint64 pixels) {
    return kMaxReplyBytes + std::max<qint64>(pixels, 0) * kPictureReplyBytesPerPixel;
}

void FNetworkTool::startUpload(const QString &path, QHttpMultiPart *multiPart, const QVariantMap &parameters,
                               UploadKind kind, qint64 maxReplyBytes, FCompletion completion) {
    const QString address = addressFor(path);
    // The random 64-bit part makes it very unlikely that the boundary occurs in the uploaded data.
    // The Content-Type header below is set by hand and must name the same boundary, or the server
    // cannot split the parts.
    const QByteArray boundary =
        "velqo.boundary." + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    multiPart->setBoundary(boundary);

    QNetworkRequest req{QUrl(address)};
    req.setRawHeader("Version", kUploadVersion);
    addAuthorization(req, address);
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    req.setRawHeader("platform", "4");

    // This copy is for the log and can include the Authorization header, so it must go through
    // LogMask before it is printed.
    QVariantMap headers;
    for (const QByteArray &name : req.rawHeaderList())
        headers.insert(QString::fromLatin1(name), QString::fromUtf8(req.rawHeader(name)));

    const SignOutGate::Ticket ticket = signOutTicket();
    QNetworkReply *reply = m_nam->post(req, multiPart);
    // The parts must live until the reply is done sending them; as a child of the reply they are
    // freed together with it.
    multiPart->setParent(reply);
    // A document may take long to send: its reply is bounded in size only. A picture is a few
    // megabytes at most and is waited for as long as any other request.
    ReplyLimits *limits =
        ReplyLimits::attach(reply, maxReplyBytes, kind == UploadKind::image ? m_deadlineMs : 0);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, limits, kind, path, headers, parameters, completion, ticket] {
                reply->deleteLater();
                readReply(reply, limits, this,
                          [this, kind, path, headers, parameters, completion, ticket](const ReplyOutcome &o) {
                              handleUploadResponse(kind, o.decoded, o.error, o.httpStatus, path, headers,
                                                   parameters, noting(o.timedOut, completion), ticket);
                          });
            });
}

void FNetworkTool::handleUploadResponse(UploadKind kind, const std::optional<QJsonValue> &decoded,
                                        const QString &error, std::optional<int> httpStatus,
                                        const QString &path, const QVariantMap &headers,
                                        const QVariantMap &parameters, const FCompletion &completion,
                                        const SignOutGate::Ticket &ticket) {
    const QString rule(68, '=');
    logPrint(rule);
    logPrint(QStringLiteral("url =") + LogMask::maskUrl(path));
    logPrint(QStringLiteral("header =") + LogMask::describe(headers));
    logPrint(QStringLiteral("parameters =") + LogMask::describe(parameters));
    logPrint(rule);

    FResult result;
    if (decoded) {
        logPrint((kind == UploadKind::image ? QStringLiteral("json =") : QStringLiteral("value =")) +
                 loggedBody(*decoded));
        logPrint(rule);
        const QJsonObject envelope = decoded->toObject();
        // The two kinds read isSucceed differently: as the text "true" for a picture, as a flag
        // for a file.
        const bool ok = kind == UploadKind::image
                            ? Lenient::string(envelope, QStringLiteral("isSucceed")) == QLatin1String("true")
                            : Lenient::flag(envelope, QStringLiteral("isSucceed"));
        if (ok) {
            result.status = FResponseStatus::success;
            result.reply = *decoded;
            if (completion)
                completion(result);
            return;
        }
        const QString message = Lenient::string(envelope, QStringLiteral("message"));
        if (isSignedInElsewhere(message)) {
            // The caller still hears of the end of its upload, so waiting overlays clear.
            result.message = message;
            // The status keeps the initial value of FResult and no reply is attached. The
            // completion comes before the sign-out, which may close the windows the caller works
            // with.
            if (completion)
                completion(result);
            signOutFor(ticket);
            return;
        }
        result.status = FResponseStatus::unusual;
        result.reply = *decoded;
        result.message = message;
        if (completion)
            completion(result);
        if (!message.isEmpty())
            toastLater(message);
        return;
    }

    if (kind == UploadKind::file)
        logPrint(QStringLiteral("error = ") + error);
    logPrint(httpStatus ? QStringLiteral("response = HTTP %1").arg(*httpStatus)
                        : QStringLiteral("response = none"));
    if (!error.isEmpty())
        result.message = error;
    if (completion)
        completion(result);
    // A picture that gets no response at all shows no toast; its caller learns of it from the
    // completion. A file upload shows the network toast.
    if (httpStatus && *httpStatus == 401)
        signOutFor(ticket);
    else if (!httpStatus && kind == UploadKind::file)
        networkFailureToastLater();
}

void FNetworkTool::toastLater(const QString &message) {
    // The hook is looked up when the delay has passed, not when the toast is scheduled, so one
    // installed or removed in between is respected. The message is captured by value because the
    // caller's text is gone by then.
    mainQueue().after(kToastDelayMs, this, [message] {
        if (WindowHooks::shared().toast)
            WindowHooks::shared().toast(message);
    });
}

void FNetworkTool::networkFailureToastLater() {
    mainQueue().after(kToastDelayMs, this, [] {
        if (WindowHooks::shared().networkFailureToast)
            WindowHooks::shared().networkFailureToast();
    });
}
