/*
 * Runs one WeChat sign-in attempt as a chain of three requests: page address, login with the code,
 * user profile. start() opens the chain, submitCode() continues it from waitingForScan, and fail()
 * or cancel() ends it. Each attempt has a session id and each request its own id; deliverReply()
 * drops a reply unless both are current. State handlers may call back in, so code after setState()
 * cannot assume the attempt is unchanged. The public steps expect the main thread, and replies are
 * moved there.
 */
#include "signin/WechatLoginCoordinator.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QThread>

#include "platform/dispatch/MainQueue.h"
#include "platform/json/Lenient.h"
#include "platform/log/LogPrint.h"
#include "signin/UriComponents.h"

namespace {

const QString kInvalidHost = QStringLiteral("微信登录网络线路无效，请重新获取二维码");
const QString kQRPageFailed = QStringLiteral("获取微信二维码失败，请重试");
const QString kInvalidPage = QStringLiteral("微信登录页面地址无效，请重新获取二维码");
const QString kPageLoadFailed = QStringLiteral("微信登录页面加载失败，请重新获取二维码");
const QString kLoginFailed = QStringLiteral("微信登录失败，请重新获取二维码");
const QString kNoToken = QStringLiteral("微信登录未返回有效凭证，请重新获取二维码");
const QString kProfileFailed = QStringLiteral("获取用户信息失败，请重新获取二维码");
const QString kProfileIncomplete = QStringLiteral("用户信息不完整，请重新获取二维码");

bool onMainThread() {
    // Without an application object there is no main thread to compare with, and the answer is
    // false.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void assertMainThread() {
    Q_ASSERT_X(onMainThread(), "WechatLoginCoordinator", "called off the main thread");
}

QString trimmedSlashes(QString text) {
    while (text.startsWith(u'/'))
        text.remove(0, 1);
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

} // namespace

WechatLoginCoordinator::WechatLoginCoordinator(std::shared_ptr<WechatLoginRequesting> requester,
                                               HostProvider hostProvider, QObject *parent)
    : QObject(parent)
    , m_requester(std::move(requester))
    , m_hostProvider(std::move(hostProvider)) {}

WechatLoginCoordinator::~WechatLoginCoordinator() {
    // Both handlers go first, so nothing that runs during the cancel below can call into an owner
    // that may be going away as well.
    onStateChange = nullptr;
    onSuccess = nullptr;
    resetRequests();
}

std::optional<QString> WechatLoginCoordinator::checkedHost(const QString &baseAddress) {
    const QString host = trimmedSlashes(baseAddress.trimmed());
    const auto c = UriComponents::split(host);
    if (!c || !c->scheme || !c->host || c->host->isEmpty() || c->user || c->password || c->query || c->fragment)
        return std::nullopt;
    const QString scheme = c->scheme->toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return host;
}

QString WechatLoginCoordinator::failureMessage(const FResult &reply, const QString &fallback) {
    // Only a reply with the status unusual may supply its own text; for other statuses the message
    // is ignored and the fallback is shown.
    if (reply.status == FResponseStatus::unusual) {
        const QString message = reply.message.value_or(QString()).trimmed();
        if (!message.isEmpty())
            return message;
    }
    return fallback;
}

void WechatLoginCoordinator::start() {
    assertMainThread();
    // Starting again drops the attempt in progress; a late reply to it carries the old session id
    // and is ignored.
    resetRequests();
    const QUuid session = QUuid::createUuid();
    m_sessionID = session;
    m_codeSubmitted = false;
    const auto host = checkedHost(m_hostProvider ? m_hostProvider() : QString());
    if (!host) {
        m_fixedHost.clear();
        fail(kInvalidHost);
        return;
    }
    // The host is asked for once per attempt, so all three requests go to the same one even if the
    // provider's answer changes meanwhile.
    m_fixedHost = *host;
    setState(WechatLoginState::loadingPage());
    QPointer<WechatLoginCoordinator> self(this);
    send(QStringLiteral("/api/Member/LoadWechatLogin"), HttpMethod::GET, {}, std::nullopt, session,
         [self](const FResult &r) {
             if (self)
                 self->handleQRPageReply(r);
         });
}

void WechatLoginCoordinator::submitCode(const QString &code) {
    assertMainThread();
    const QString trimmed = code.trimmed();
    // A code is accepted once per attempt: the flag set below and the move to loggingIn each stop
    // a second call.
    if (m_state.kind != WechatLoginState::Kind::waitingForScan || !m_sessionID || m_codeSubmitted ||
        trimmed.isEmpty())
        return;
    m_codeSubmitted = true;
    // Copied before setState(), whose handler may cancel or restart the attempt; send() then finds
    // another session, or none, and issues nothing.
    const QUuid session = *m_sessionID;
    setState(WechatLoginState::loggingIn());
    QPointer<WechatLoginCoordinator> self(this);
    send(QStringLiteral("/api/Member/NewLogin"), HttpMethod::POST,
         {{QStringLiteral("type"), 20}, {QStringLiteral("wechatCode"), trimmed},
          {QStringLiteral("osRegister"), QStringLiteral("mac-official")}},
         std::nullopt, session, [self, session](const FResult &r) {
             if (self)
                 self->handleLoginReply(session, r);
         });
}

void WechatLoginCoordinator::reportPageFailure(const QString &message) {
    assertMainThread();
    // Once a code has been submitted the attempt rests on its requests, so a failure of the page
    // no longer ends it.
    if (m_state.kind != WechatLoginState::Kind::waitingForScan &&
        m_state.kind != WechatLoginState::Kind::loadingPage)
        return;
    const QString trimmed = message.trimmed();
    fail(trimmed.isEmpty() ? kPageLoadFailed : trimmed);
}

void WechatLoginCoordinator::cancel() {
    assertMainThread();
    resetRequests();
    setState(WechatLoginState::cancelled());
}

void WechatLoginCoordinator::fail(const QString &message) {
    // Reset before the state goes out: a handler that calls start() at once would otherwise have
    // its new attempt wiped by this reset.
    resetRequests();
    logPrint(QStringLiteral("微信登录失败: ") + message);
    setState(WechatLoginState::failed(message));
}

void WechatLoginCoordinator::resetRequests() {
    // With both ids cleared before the cancel, a failure reply that it delivers is dropped by
    // deliverReply() and does not become a failed state.
    m_sessionID.reset();
    m_requestID.reset();
    // Taken out first: cancelling completes the request, and that reply must find it gone.
    const std::shared_ptr<WechatLoginCancellable> active = std::exchange(m_activeRequest, nullptr);
    if (active)
        active->cancel();
}

void WechatLoginCoordinator::setState(const WechatLoginState &state) {
    m_state = state;
    if (onStateChange) {
        // The handler may replace itself or this attempt; it sees the state it was called for.
        const auto handler = onStateChange;
        handler(state);
    }
}

void WechatLoginCoordinator::send(const QString &path, HttpMethod method, const QVariantMap &parameters,
                                  const std::optional<QString> &token, const QUuid &session, Handler handler) {
    if (!m_sessionID || *m_sessionID != session)
        return;
    const QUuid request = QUuid::createUuid();
    // Set before the request is made, because a requester may reply within the call and
    // deliverReply() accepts only the current id.
    m_requestID = request;
    QPointer<WechatLoginCoordinator> self(this);
    std::shared_ptr<WechatLoginCancellable> handle = m_requester->request(
        m_fixedHost + path, method, parameters, token, [self, session, request, handler](const FResult &r) {
            // A reply from another thread is copied into a task for the main queue. The pointer is
            // tested only on the main thread, right before use, since a test made earlier could be
            // out of date by then.
            if (!onMainThread()) {
                mainQueue().async([self, session, request, handler, r] {
                    if (self)
                        self->deliverReply(session, request, handler, r);
                });
                return;
            }
            if (self)
                self->deliverReply(session, request, handler, r);
        });
    // The ids differ when the reply came within request(), or when its handler began another
    // request or attempt. The handle is then cancelled and not stored, so it cannot overwrite a
    // newer one.
    if (m_sessionID == session && m_requestID == request)
        m_activeRequest = std::move(handle);
    else if (handle)
        handle->cancel();
}

void WechatLoginCoordinator::deliverReply(const QUuid &session, const QUuid &request, const Handler &handler,
                                          const FResult &reply) {
    if (!m_sessionID || *m_sessionID != session || !m_requestID || *m_requestID != request)
        return;
    // Cleared before the handler runs, because the handler may send the next request; clearing
    // afterwards would lose that request's id and handle.
    m_requestID.reset();
    m_activeRequest.reset();
    handler(reply);
}

void WechatLoginCoordinator::handleQRPageReply(const FResult &reply) {
    if (!reply.isSuccess()) {
        fail(failureMessage(reply, kQRPageFailed));
        return;
    }
    const QJsonValue result = reply.result();
    // A result that is not text ends like an address that was refused, with kInvalidPage.
    const auto authorization =
        result.isString() ? WechatAuthorization::fromResultText(result.toString()) : std::nullopt;
    if (!authorization) {
        fail(kInvalidPage);
        return;
    }
    // No request is in flight while the page waits for a scan, but the session id stays set
    // because submitCode() requires it.
    setState(WechatLoginState::waitingForScan(*authorization));
}

void WechatLoginCoordinator::handleLoginReply(const QUuid &session, const FResult &reply) {
    if (!reply.isSuccess()) {
        fail(failureMessage(reply, kLoginFailed));
        return;
    }
    // A token of blanks counts as missing, and the trimmed form is the one used from here on.
    const QString token = Lenient::string(reply.result().toObject(), QStringLiteral("token")).trimmed();
    if (token.isEmpty()) {
        fail(kNoToken);
        return;
    }
    QPointer<WechatLoginCoordinator> self(this);
    // The token is not stored here: it travels in the lambda to handleUserInfoReply() and is
    // handed out through onSuccess once the profile has passed its checks.
    send(QStringLiteral("/api/Member/getuserinfo"), HttpMethod::GET, {}, token, session,
         [self, session, token](const FResult &r) {
             if (self)
                 self->handleUserInfoReply(session, token, r);
         });
}

void WechatLoginCoordinator::handleUserInfoReply(const QUuid &session, const QString &token,
                                                 const FResult &reply) {
    // A successful status with an undefined reply still counts as a failure, so fromReply() is not
    // reached without data.
    if (!reply.isSuccess() || reply.reply.isUndefined()) {
        fail(failureMessage(reply, kProfileFailed));
        return;
    }
    const UserBaseModel user = UserBaseModel::fromReply(reply.result());
    if (user.userId.trimmed().isEmpty()) {
        fail(kProfileIncomplete);
        return;
    }
    setState(WechatLoginState::completed());
    // The state handler may have cancelled or restarted the attempt.
    if (m_sessionID == session && m_state == WechatLoginState::completed() && onSuccess) {
        // Called through a copy, so onSuccess can be replaced or cleared while it runs.
        const auto handler = onSuccess;
        handler(token, user);
    }
}
