#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <optional>

#include "speech/AzTokenDelegate.h"
#include "speech/AzTokenModel.h"

struct FResult;

// Fetches the short-lived speech token and its region from the backend, hands them to its
// delegate and fetches again before the token expires, on a one-shot timer, until stopped or
// until it gives up. After every fetch it posts "WRtokenAreaString" with the region or
// "failure". Main thread only.
class AzTokenManager : public QObject {
    Q_OBJECT
public:
    static constexpr double kInitialExpires = 480;
    // The wait when a reply names no positive "expires".
    static constexpr double kFallbackExpires = 60;

    explicit AzTokenManager(QObject *parent = nullptr);

    // What every client does to start a session: becomes the delegate, action 1, retry 0,
    // then request().
    void start(AzTokenDelegate *delegate);

    // Sends one fetch now; a pending timer stays.
    virtual void request();
    // Cancels the pending timer, sets action 2 and fetches again after expiresTime seconds.
    virtual void scheduleNextRequest();
    // Cancels the pending timer, expiresTime back to 480, forgets the region. A fetch under way
    // is dropped when its reply comes.
    virtual void stop();
    // The timer's target.
    void performRequest();

    AzTokenDelegate *delegate() const { return m_delegate; }
    void setDelegate(AzTokenDelegate *delegate) { m_delegate = delegate; }
    int action() const { return m_action; }
    void setAction(int action) { m_action = action; }
    int retry() const { return m_retry; }
    void setRetry(int retry) { m_retry = retry; }
    QString area() const { return m_area; }
    double expiresTime() const { return m_expiresTime; }

    // Seconds until the pending fetch, when one is pending.
    std::optional<double> pendingDelay() const;
    // Milliseconds one second of the schedule lasts (1000; tests shorten it).
    void setTimeScale(double msPerSecond) { m_msPerSecond = msPerSecond; }

private:
    void handleTokenResponse(const FResult &result, qint64 startedMs);
    void postAreaNotification(const QString &text);
    void schedule(double seconds);

    QTimer m_timer;
    int m_action = 1;
    int m_retry = 0;
    std::optional<QDateTime> m_lastRequestTime;
    AzTokenDelegate *m_delegate = nullptr;
    QString m_area;
    double m_expiresTime = kInitialExpires;
    double m_pendingSeconds = 0;
    double m_msPerSecond = 1000;
    quint64 m_generation = 0; // advanced by stop(): replies of earlier fetches are dropped
};
