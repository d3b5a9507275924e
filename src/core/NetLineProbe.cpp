/*
 * Sends a GET to each non-empty host and gathers the elapsed times in a record that the callbacks
 * of one call share. A counter in it tracks the replies still open, and the one that brings it to
 * zero queues the report on the main queue. The report is dropped if the probe object is gone by
 * then.
 */
#include "core/NetLineProbe.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <memory>

#include "platform/dispatch/MainQueue.h"

NetLineProbe::Settings &NetLineProbe::settings() {
    static Settings s;
    return s;
}

NetLineProbe::NetLineProbe(QObject *parent)
    : QObject(parent)
    , m_nam(new QNetworkAccessManager(this)) {}

QString NetLineProbe::probeAddress(const QString &host) {
    QUrl url;
    url.setScheme(settings().scheme);
    url.setHost(host);
    if (settings().port > 0)
        url.setPort(settings().port);
    url.setPath(QStringLiteral("/api"));
    return url.toString();
}

void NetLineProbe::probe(const QStringList &hosts, std::function<void(QList<std::optional<double>>)> done) {
    struct Round {
        QList<std::optional<double>> ms;
        int pending = 0;
        std::function<void(QList<std::optional<double>>)> done;
    };
    auto round = std::make_shared<Round>();
    // Prefilled with 0.0, so a skipped empty host already has its reading.
    round->ms = QList<std::optional<double>>(hosts.size(), 0.0);
    round->done = std::move(done);

    QPointer<NetLineProbe> self(this);
    auto finishOne = [round, self] {
        if (--round->pending == 0 && round->done) {
            mainQueue().async([round, self] {
                if (self)
                    round->done(round->ms);
            });
        }
    };

    // The full count is taken before the first request starts, so the counter cannot reach zero
    // while hosts are still waiting to be sent.
    for (int i = 0; i < hosts.size(); ++i) {
        if (!hosts.at(i).isEmpty())
            ++round->pending;
    }
    if (round->pending == 0) {
        // One pending item stands in for the replies, so that an empty round also reports through
        // the queue and not inside this call.
        round->pending = 1;
        finishOne();
        return;
    }
    for (int i = 0; i < hosts.size(); ++i) {
        const QString &host = hosts.at(i);
        if (host.isEmpty())
            continue;
        QNetworkRequest request{QUrl(probeAddress(host))};
        request.setTransferTimeout(settings().timeoutMs);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QNetworkReply *reply = m_nam->get(request);
        connect(reply, &QNetworkReply::finished, this, [reply, round, i, clock, finishOne] {
            // The status code is present once an HTTP answer came in, so a 404 is timed just as a
            // 200 is.
            const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
            round->ms[i] =
                answered ? std::optional<double>(double(clock->nsecsElapsed()) / 1e6) : std::nullopt;
            reply->deleteLater();
            finishOne();
        });
    }
}
