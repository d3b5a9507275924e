/*
 * Keeps a speech token current by chaining single GET requests: each reply decides whether and
 * when the next one is sent. A reply goes to handleTokenResponse, which hands the token to the
 * delegate and arms the one-shot timer, whose timeout sends the following request. m_action tells
 * a first token from a renewed one, m_retry counts failures, and m_generation ties each reply to
 * the run it was requested in. The delegate may stop or destroy the manager during a successful
 * reply, so that path checks again before it arms the timer.
 */
#include "speech/AzTokenManager.h"

#include <QPointer>
#include <QVariantMap>

#include "core/AESCode.h"
#include "core/FNetworkTool.h"
#include "core/JsonFields.h"
#include "platform/log/LogPrint.h"
#include "platform/notify/NotificationCenter.h"

namespace {
const QString kTokenPath = QStringLiteral("/api/SecretKey/GetTokenV2");
const QString kAreaNotification = QStringLiteral("WRtokenAreaString");

QString statusName(FResponseStatus s) {
    switch (s) {
    case FResponseStatus::success:
        return QStringLiteral("success");
    case FResponseStatus::unusual:
        return QStringLiteral("unusual");
    case FResponseStatus::failure:
        return QStringLiteral("failure");
    }
    return QString();
}
} // namespace

AzTokenManager::AzTokenManager(QObject *parent)
    : QObject(parent)
    , m_timer(this) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AzTokenManager::performRequest);
}

void AzTokenManager::start(AzTokenDelegate *delegate) {
    m_delegate = delegate;
    m_action = 1;
    m_retry = 0;
    request();
}

void AzTokenManager::request() {
    const QDateTime now = QDateTime::currentDateTime();
    const double interval = m_lastRequestTime ? m_lastRequestTime->msecsTo(now) / 1000.0 : 0;
    logPrint(QStringLiteral("AzToken请求[间隔]:%1").arg(interval));
    logPrint(QStringLiteral("AzToken请求[开始]:%1").arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    m_lastRequestTime = now;
    const qint64 startedMs = now.toMSecsSinceEpoch();

    QVariantMap parameters;
    // The region of the last successful reply goes back with the next request; the first request,
    // and the first after stop(), carry none.
    if (!m_area.isEmpty())
        parameters.insert(QStringLiteral("region"), m_area);

    QPointer<AzTokenManager> self(this);
    // Two guards travel with the request: the pointer turns null if the manager is destroyed, and
    // the generation differs if stop() ran in between.
    const quint64 generation = m_generation;
    FNetworkTool::shared().request(kTokenPath, HttpMethod::GET, parameters,
                                   [self, generation, startedMs](const FResult &result) {
                                       if (!self)
                                           return;
                                       if (generation != self->m_generation) {
                                           logPrint(QStringLiteral("AzToken: reply after stop dropped"));
                                           return;
                                       }
                                       self->handleTokenResponse(result, startedMs);
                                   });
}

void AzTokenManager::performRequest() {
    request();
}

void AzTokenManager::schedule(double seconds) {
    m_timer.stop();
    // Kept in unscaled seconds, so pendingDelay() reports 480 even when setTimeScale(10) makes the
    // timer run for only 4800 ms.
    m_pendingSeconds = seconds;
    m_timer.start(int(seconds * m_msPerSecond));
}

void AzTokenManager::scheduleNextRequest() {
    m_action = 2;
    schedule(m_expiresTime);
}

void AzTokenManager::stop() {
    logPrint(QStringLiteral("暂停轮训"));
    m_timer.stop();
    m_expiresTime = kInitialExpires;
    m_area.clear();
    ++m_generation;
}

std::optional<double> AzTokenManager::pendingDelay() const {
    if (!m_timer.isActive())
        return std::nullopt;
    return m_pendingSeconds;
}

void AzTokenManager::postAreaNotification(const QString &text) {
    NotificationCenter::defaultCenter().post(kAreaNotification, {{QStringLiteral("message"), text}});
}

void AzTokenManager::handleTokenResponse(const FResult &result, qint64 startedMs) {
    const double elapsed = (QDateTime::currentMSecsSinceEpoch() - startedMs) / 1000.0;
    logPrint(QStringLiteral("AzToken请求[耗时]:%1").arg(elapsed));
    logPrint(QStringLiteral("✅微软AzToken请求[耗时]:%1状态:%2").arg(elapsed).arg(statusName(result.status)));

    QPointer<AzTokenManager> self(this);
    const quint64 generation = m_generation;
    // A delegate that stops (or releases) the manager from its callback ends the polling.
    auto stillPolling = [&] { return self && generation == self->m_generation; };

    if (result.status == FResponseStatus::success) {
        const QJsonObject r = result.result().toObject();
        const QString key = Lenient::string(r, QStringLiteral("key"));
        const QString region = Lenient::string(r, QStringLiteral("area"));
        const double expires = Lenient::number(r, QStringLiteral("expires"));
        // A lifetime of zero or less would make the timer fire at once and poll in a tight loop,
        // so it becomes 60 seconds.
        m_expiresTime = expires > 0 ? expires : kFallbackExpires;
        // Stored before the delegate is called, so that a stop() from within the callback still
        // clears it.
        m_area = region;
        const AzTokenModel model{AESCode::decrypt(key), region};
        if (m_delegate) {
            if (m_action == 1)
                m_delegate->tokenDidLoad(model);
            else
                m_delegate->tokenDidRefresh(model);
        }
        if (!self)
            return;
        // Posted even when the delegate has just stopped the polling; only the next fetch is
        // withheld in that case.
        postAreaNotification(region);
        if (!stillPolling())
            return;
        scheduleNextRequest();
        m_retry = 0;
        return;
    }

    logPrint(QStringLiteral("✅微软AzToken请求异常"));
    postAreaNotification(QStringLiteral("failure"));
    if (result.status == FResponseStatus::unusual) {
        // The backend answered but refused: polling ends here, and the client is told why.
        m_retry = 0;
        m_timer.stop();
        if (m_delegate)
            m_delegate->tokenDidFail(result.message.value_or(QString()));
        return;
    }
    // With m_retry starting at 0, failures one to three raise it to 1, 2 and 3 and schedule a
    // retry; the fourth finds 3 and gives up.
    if (m_retry > 2) {
        logPrint(QStringLiteral("暂停"));
        if (m_delegate)
            m_delegate->tokenDidFail(QString());
        return;
    }
    ++m_retry;
    logPrint(QStringLiteral("请求重试:%1").arg(m_retry));
    schedule(m_expiresTime); // a retry of a first fetch is still a first fetch: action stays
}
