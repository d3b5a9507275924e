#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// Times one bare GET per host ("https://" + host + "/api"), all at once, and reports once the
// last has ended. The requests carry no credentials and bypass the REST client's reply
// handling (no toasts, no sign-out). A probe counts when any HTTP reply came back; a transport
// error or time-out gives nullopt. An empty host is not probed and reads 0.
class NetLineProbe : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QString scheme = QStringLiteral("https");
        int port = -1; // -1: the scheme's default
        int timeoutMs = 20000;
    };
    // Process-wide; tests point probes at 127.0.0.1.
    static Settings &settings();

    explicit NetLineProbe(QObject *parent = nullptr);

    static QString probeAddress(const QString &host);

    // `done` runs on the main thread with one entry per host, in order. A second call while
    // one runs starts a separate round.
    void probe(const QStringList &hosts, std::function<void(QList<std::optional<double>>)> done);

private:
    QNetworkAccessManager *m_nam;
};
