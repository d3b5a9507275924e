#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The object the page's shim script talks to over the web channel. It passes on only the
// posts that carry the main frame's token; the shim holds that token and is injected into
// the main frame alone, so posts from subframes are dropped.
class WebShellBridge : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(const QString &kind, const QString &name, const QString &json)>;

    WebShellBridge(QString token, Receiver receiver, QObject *parent = nullptr);

    Q_INVOKABLE void post(const QString &token, const QString &kind, const QString &name,
                          const QString &json);

private:
    QString m_token;
    Receiver m_receiver;
};
