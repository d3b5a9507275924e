#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "signin/WechatLoginRequesting.h"
#include "signin/WechatLoginState.h"

// One WeChat sign-in: fetches the authorisation page's address, waits for the code the QR
// page hands over, exchanges it for a token and fetches the profile with that token, then
// reports both through onSuccess. Nothing is stored here. Every state is published through
// onStateChange (equal consecutive states included). Each attempt and each request carries a
// stamp; a reply whose stamps are no longer current (an earlier attempt, a cancelled or
// replaced request) is dropped without a trace. At most one request is in flight.
// Main thread only.
class WechatLoginCoordinator : public QObject {
    Q_OBJECT
public:
    using HostProvider = std::function<QString()>;

    WechatLoginCoordinator(std::shared_ptr<WechatLoginRequesting> requester, HostProvider hostProvider,
                           QObject *parent = nullptr);
    ~WechatLoginCoordinator() override;

    std::function<void(const WechatLoginState &)> onStateChange;
    std::function<void(const QString &token, const UserBaseModel &user)> onSuccess;

    const WechatLoginState &state() const { return m_state; }
    // The base address of the current attempt, fixed at its start.
    const QString &fixedHost() const { return m_fixedHost; }

    // A new attempt (also the QR panel's refresh); whatever was in flight is given up.
    void start();
    // The code the QR page captured; only the first non-blank one of an attempt, while waiting for the scan.
    void submitCode(const QString &code);
    // The QR page could not be shown or completed; counts while the page is fetched or shown.
    void reportPageFailure(const QString &message);
    void cancel();

    // The base address as the attempt uses it: trimmed of blanks and of "/" at either end; none
    // unless it is an http(s) address with a host and no user part, query or fragment.
    static std::optional<QString> checkedHost(const QString &baseAddress);
    // The trimmed backend message of an unusual reply when it is not empty, else the fallback.
    static QString failureMessage(const FResult &reply, const QString &fallback);

private:
    using Handler = std::function<void(const FResult &)>;

    void fail(const QString &message);
    void resetRequests();
    void setState(const WechatLoginState &state);
    void send(const QString &path, HttpMethod method, const QVariantMap &parameters,
              const std::optional<QString> &token, const QUuid &session, Handler handler);
    void deliverReply(const QUuid &session, const QUuid &request, const Handler &handler, const FResult &reply);
    void handleQRPageReply(const FResult &reply);
    void handleLoginReply(const QUuid &session, const FResult &reply);
    void handleUserInfoReply(const QUuid &session, const QString &token, const FResult &reply);

    WechatLoginState m_state = WechatLoginState::cancelled();
    std::shared_ptr<WechatLoginRequesting> m_requester;
    HostProvider m_hostProvider;
    std::optional<QUuid> m_sessionID;
    std::optional<QUuid> m_requestID;
    std::shared_ptr<WechatLoginCancellable> m_activeRequest;
    QString m_fixedHost;
    bool m_codeSubmitted = false;
};
