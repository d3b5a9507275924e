#pragma once

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

#include "core/SignOutGate.h"

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Outcome of one backend call.
enum class FResponseStatus { success = 0, unusual = 1, failure = 3 };

enum class HttpMethod { GET, POST, PUT, DELETE };

// Who sends a request: a refusal of the sign-in page's own requests never signs anyone out.
enum class RequestSource { page, signInPage };

// What a completion receives: the status, the decoded reply (Undefined when none), the message
// (unusual: the reply's "message"; failure: the error's description) and the HTTP status.
struct FResult {
    FResponseStatus status = FResponseStatus::failure;
    QJsonValue reply = QJsonValue(QJsonValue::Undefined);
    std::optional<QString> message;
    std::optional<int> httpStatus;
    // The request got no complete reply within its deadline.
    bool timedOut = false;

    bool isSuccess() const { return status == FResponseStatus::success; }
    // The envelope's "result" member (Undefined when there is no reply).
    QJsonValue result() const { return reply.isObject() ? reply.toObject().value("result") : QJsonValue(); }
};

using FCompletion = std::function<void(const FResult &)>;

// The one client of the maker's backend. Every completion runs on the main thread, exactly
// once per call. Replies are the JSON envelope {"isSucceed", "message", "result"}.
class FNetworkTool : public QObject {
    Q_OBJECT
public:
    static FNetworkTool &shared();

    // The process-wide base address: "hostChannelSeletctHost" when stored, else AppConfig's API base.
    static QString baseHost();
    static void setBaseHost(const QString &host);

    // Whole address of a call: the path itself when it starts with "http://" or "https://",
    // else baseHost + path.
    static QString addressFor(const QString &path);
    // The bearer token goes only to baseHost's own origin (scheme, host and port).
    static bool isBackendOrigin(const QString &address);
    // GET parameters as a query: keys sorted, lists as repeated "name[]", maps as "name[key]",
    // flags as 1 / 0, everything percent-encoded except unreserved characters, "/" and "?".
    static QString encodeQuery(const QVariantMap &parameters);

    // JPEG quality of an uploaded picture: 1 up to 2,250,000 bytes of TIFF form, else
    // 2,250,000 / size.
    static double jpegQuality(qint64 tiffBytes);
    // Byte count of the picture's TIFF form (uncompressed, 8 bits per sample, RGB or RGBA).
    static qint64 tiffSize(const QImage &image);

    // What a reply may hold at most: every endpoint answers with a small JSON envelope...
    static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;
    // ...except a picture upload's, which may carry a picture as large as the one it answers
    // (picture translation returns the translated picture as Base64): the envelope's limit plus
    // this many bytes per pixel of the uploaded picture.
    static constexpr qint64 kPictureReplyBytesPerPixel = 1;
    static qint64 pictureReplyLimit(qint64 pixels);

    // A request that has not finished within this time (silence or not) fails as if unanswered.
    static constexpr int kRequestTimeoutMs = 20000;
    static constexpr int kToastDelayMs = 250;

    void request(const QString &path, HttpMethod method, const QVariantMap &parameters,
                 FCompletion completion, RequestSource source = RequestSource::page);
    // A JSON request as request() sends it, for callers with rules of their own: `bearer`, when
    // given, is sent instead of the stored token (an empty one too); only HTTP 200 to 299 count,
    // any other status fails whatever the body; the reply is handled quietly (one status line in
    // the log, no toast, no sign-out). The completion runs once, also after reply->abort().
    QNetworkReply *requestQuietly(const QString &path, HttpMethod method, const QVariantMap &parameters,
                                  const std::optional<QString> &bearer, FCompletion completion);
    // A picture upload is held to the same deadline as request(); a file upload (a document
    // of up to 40 MB) has none.
    void uploadImage(const QString &path, const QImage &image, const QVariantMap &parameters,
                     FCompletion completion);
    void uploadFile(const QString &path, const QByteArray &data, const QString &fileName,
                    const QString &mimeType, const QVariantMap &parameters, FCompletion completion);

    // Reply handling shared with requesters that send their own requests (authLog/silent true).
    // decoded: the reply body as JSON, nullopt when there was none; error: what went wrong then.
    // ticket: taken with signOutTicket() when the request was sent; without one the reply is
    // judged against the sign-in of the moment.
    void handleJSONResponse(const std::optional<QJsonValue> &decoded, const QString &error,
                            std::optional<int> httpStatus, bool authLog, const QString &address,
                            const QVariantMap &parameters, const FCompletion &completion, bool silent,
                            const std::optional<SignOutGate::Ticket> &ticket = std::nullopt);

    // The forced sign-out rule of every road: a refusal whose message says the account has signed
    // in on another device ("其他设备登录" anywhere in it).
    static bool isSignedInElsewhere(const QString &message);

    // What a request sent now carries for the sign-out decision of its reply.
    static SignOutGate::Ticket signOutTicket(RequestSource source = RequestSource::page);

    // Removes the token and profile, closes the floating subtitle window, shows the sign-in page.
    void forceLogout();

    QNetworkAccessManager *networkAccessManager() const { return m_nam; }

    // The whole-request deadline of request() and uploadImage(); kRequestTimeoutMs unless a test
    // shortens it.
    void setRequestDeadline(int ms) { m_deadlineMs = ms; }
    int requestDeadline() const { return m_deadlineMs; }

    struct ReplyOutcome;

private:
    enum class UploadKind { image, file };

    QNetworkReply *sendJson(const QString &address, HttpMethod method, const QVariantMap &parameters,
                            const std::optional<QString> &bearer, std::function<void(const ReplyOutcome &)> done);

    explicit FNetworkTool(QObject *parent = nullptr);
    void setRequestTimeout(QNetworkRequest &request) const;
    void addAuthorization(QNetworkRequest &request, const QString &address) const;
    void startUpload(const QString &path, QHttpMultiPart *multiPart, const QVariantMap &parameters,
                     UploadKind kind, qint64 maxReplyBytes, FCompletion completion);
    void handleUploadResponse(UploadKind kind, const std::optional<QJsonValue> &decoded, const QString &error,
                              std::optional<int> httpStatus, const QString &path, const QVariantMap &headers,
                              const QVariantMap &parameters, const FCompletion &completion,
                              const SignOutGate::Ticket &ticket);
    // A refused reply signs out only when the gate admits it (once per signed-in session).
    void signOutFor(const SignOutGate::Ticket &ticket);
    void toastLater(const QString &message);
    void networkFailureToastLater();

    QNetworkAccessManager *m_nam;
    int m_deadlineMs = kRequestTimeoutMs;
};
