#include "core/FNetworkTool.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrl>

#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "core/GlobalFunctions.h"
#include "core/JsonFields.h"
#include "core/LogMask.h"
#include "core/PageHooks.h"
#include "core/UserBaseModel.h"
#include "core/VQGlobalOptionManager.h"
#include "platform/config/AppConfig.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"

namespace {

const QString kLoginTokenKey = QStringLiteral("login_token");
const QString kSignedInElsewhere = QStringLiteral("其他设备登录");
const QByteArray kUploadVersion = "1.1.5";
constexpr qint64 kJpegFullQualityLimit = 2'250'000;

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
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().first();
}

struct ReplyOutcome {
    std::optional<QJsonValue> decoded;
    QString error;
    std::optional<int> httpStatus;
};

// A body is decoded whatever the HTTP status; without any HTTP response there is nothing to decode.
ReplyOutcome readReply(QNetworkReply *reply) {
    ReplyOutcome out;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        out.httpStatus = status.toInt();
    if (out.httpStatus)
        out.decoded = decodeJson(reply->readAll());
    if (!out.decoded) {
        if (reply->error() != QNetworkReply::NoError)
            out.error = reply->errorString();
        else
            out.error = QStringLiteral("The reply could not be read as JSON (HTTP %1)")
                            .arg(out.httpStatus.value_or(0));
    }
    return out;
}

QString variantText(const QVariant &v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList ||
        v.typeId() == QMetaType::QVariantMap || v.typeId() == QMetaType::QVariantHash) {
        const QJsonValue j = QJsonValue::fromVariant(v);
        return QString::fromUtf8(j.isArray() ? QJsonDocument(j.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(j.toObject()).toJson(QJsonDocument::Compact));
    }
    return v.toString();
}

QString escapeQuery(const QString &text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "/?"));
}

void appendQueryComponents(QStringList &out, const QString &name, const QVariant &value) {
    QVariant v = value;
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
        out.append(escapeQuery(name) + '=' + (v.toBool() ? '1' : '0'));
        return;
    default:
        out.append(escapeQuery(name) + '=' + escapeQuery(v.isNull() ? QString() : v.toString()));
    }
}

QHttpPart textPart(const QString &name, const QString &value) {
    QHttpPart part;
    QString quoted = name;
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
    baseHostStorage() = host;
}

QString FNetworkTool::addressFor(const QString &path) {
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://")))
        return path;
    return baseHost() + path;
}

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

double FNetworkTool::jpegQuality(qint64 tiffBytes) {
    if (tiffBytes <= kJpegFullQualityLimit)
        return 1.0;
    return double(kJpegFullQualityLimit) / double(tiffBytes);
}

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
    if (!defaults.contains(kLoginTokenKey) || !isBackendOrigin(address))
        return;
    request.setRawHeader("Authorization", "Bearer " + defaults.string(kLoginTokenKey).toUtf8());
    // The token never follows a redirect to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
}

void FNetworkTool::request(const QString &path, HttpMethod method, const QVariantMap &parameters,
                           FCompletion completion) {
    const QString address = addressFor(path);
    QUrl url(address);
    if (method == HttpMethod::GET && !parameters.isEmpty()) {
        const QString existing = url.query(QUrl::FullyEncoded);
        const QString query = encodeQuery(parameters);
        url.setQuery(existing.isEmpty() ? query : existing + '&' + query, QUrl::StrictMode);
    }

    QNetworkRequest req(url);
    req.setRawHeader("Version", VELQO_VERSION);
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("Content-Type", "application/json");
    req.setRawHeader("platform", "13");
    addAuthorization(req, address);
    setRequestTimeout(req);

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
        reply = m_nam->sendCustomRequest(req, "DELETE", body);
        break;
    }
    connect(reply, &QNetworkReply::finished, this, [this, reply, address, parameters, completion] {
        reply->deleteLater();
        const ReplyOutcome outcome = readReply(reply);
        handleJSONResponse(outcome.decoded, outcome.error, outcome.httpStatus, false, address, parameters,
                           completion, false);
    });
}

void FNetworkTool::handleJSONResponse(const std::optional<QJsonValue> &decoded, const QString &error,
                                      std::optional<int> httpStatus, bool authLog, const QString &address,
                                      const QVariantMap &parameters, const FCompletion &completion,
                                      bool silent) {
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
            logPrint(QStringLiteral("🍺 result:") + LogMask::describe(*decoded));
        const QJsonObject envelope = decoded->toObject();
        const QString message = Lenient::string(envelope, QStringLiteral("message"));
        result.reply = *decoded;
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
        if (message.contains(kSignedInElsewhere))
            forceLogout();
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
    if (!httpStatus)
        networkFailureToastLater();
    else if (*httpStatus == 401)
        forceLogout();
}

void FNetworkTool::forceLogout() {
    logPrint(QStringLiteral("forced sign-out"));
    UserDefaults::standard().remove(kLoginTokenKey);
    UserBaseModel::store(std::nullopt);
    VQGlobalOptionManager::shared().closeTranslateWindow();
    if (PageHooks::shared().showSignIn)
        PageHooks::shared().showSignIn(QColor(240, 240, 240));
}

void FNetworkTool::uploadImage(const QString &path, const QImage &image, const QVariantMap &parameters,
                               FCompletion completion) {
    const auto jpeg = imageJPEGData(image, jpegQuality(tiffSize(image)));
    if (!jpeg) {
        logPrint(QStringLiteral("upload %1: the picture cannot be encoded as JPEG, nothing sent").arg(path));
        mainQueue().async(this, [completion] {
            FResult r;
            r.message = QStringLiteral("图片无法编码");
            if (completion)
                completion(r);
        });
        return;
    }
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        multiPart->append(textPart(it.key(), variantText(it.value())));
    multiPart->append(filePart(*jpeg, QStringLiteral("file.jpeg"), QStringLiteral("image/jpeg")));
    startUpload(path, multiPart, parameters, UploadKind::image, std::move(completion));
}

void FNetworkTool::uploadFile(const QString &path, const QByteArray &data, const QString &fileName,
                              const QString &mimeType, const QVariantMap &parameters,
                              FCompletion completion) {
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        multiPart->append(textPart(it.key(), variantText(it.value())));
    multiPart->append(filePart(data, fileName, mimeType));
    startUpload(path, multiPart, parameters, UploadKind::file, std::move(completion));
}

void FNetworkTool::startUpload(const QString &path, QHttpMultiPart *multiPart, const QVariantMap &parameters,
                               UploadKind kind, FCompletion completion) {
    const QString address = addressFor(path);
    const QByteArray boundary =
        "velqo.boundary." + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    multiPart->setBoundary(boundary);

    QNetworkRequest req{QUrl(address)};
    req.setRawHeader("Version", kUploadVersion);
    addAuthorization(req, address);
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    req.setRawHeader("platform", "4");

    QVariantMap headers;
    for (const QByteArray &name : req.rawHeaderList())
        headers.insert(QString::fromLatin1(name), QString::fromUtf8(req.rawHeader(name)));

    QNetworkReply *reply = m_nam->post(req, multiPart);
    multiPart->setParent(reply);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, kind, path, headers, parameters, completion] {
                reply->deleteLater();
                const ReplyOutcome outcome = readReply(reply);
                handleUploadResponse(kind, outcome.decoded, outcome.error, outcome.httpStatus, path, headers,
                                     parameters, completion);
            });
}

void FNetworkTool::handleUploadResponse(UploadKind kind, const std::optional<QJsonValue> &decoded,
                                        const QString &error, std::optional<int> httpStatus,
                                        const QString &path, const QVariantMap &headers,
                                        const QVariantMap &parameters, const FCompletion &completion) {
    const QString rule(68, '=');
    logPrint(rule);
    logPrint(QStringLiteral("url =") + LogMask::maskUrl(path));
    logPrint(QStringLiteral("header =") + LogMask::describe(headers));
    logPrint(QStringLiteral("parameters =") + LogMask::describe(parameters));
    logPrint(rule);

    FResult result;
    if (decoded) {
        logPrint((kind == UploadKind::image ? QStringLiteral("json =") : QStringLiteral("value =")) +
                 LogMask::describe(*decoded));
        logPrint(rule);
        const QJsonObject envelope = decoded->toObject();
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
        if (message.contains(kSignedInElsewhere)) {
            // The caller still hears of the end of its upload, so waiting overlays clear.
            result.message = message;
            if (completion)
                completion(result);
            forceLogout();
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
    if (httpStatus && *httpStatus == 401)
        forceLogout();
    else if (!httpStatus && kind == UploadKind::file)
        networkFailureToastLater();
}

void FNetworkTool::toastLater(const QString &message) {
    mainQueue().after(kToastDelayMs, this, [message] {
        if (PageHooks::shared().toast)
            PageHooks::shared().toast(message);
    });
}

void FNetworkTool::networkFailureToastLater() {
    mainQueue().after(kToastDelayMs, this, [] {
        if (PageHooks::shared().networkFailureToast)
            PageHooks::shared().networkFailureToast();
    });
}
