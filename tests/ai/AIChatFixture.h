#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

#include "ai/AIWarningAlert.h"
#include "history/GRDBDataManager.h"
#include "support/ChunkedStreamServer.h"

class WebShell;

// What the chat tests stand on: a fresh defaults store with a signed-in token, a history
// database of its own, the streaming server as the backend, and alerts recorded, not shown.
class AIChatFixture {
public:
    AIChatFixture();
    ~AIChatFixture();

    static void signIn(const QString &token = QStringLiteral("tok-1"));
    // An answer that keeps coming: 400 pieces "段", gapMs apart, after the chunks of `first`.
    static ChunkedStreamServer::Reply endlessAnswer(int gapMs, const QList<QByteArray> &first = {});
    qint64 insertTurn(qint64 sessionId, const QString &question, const QString &answer, bool finished = true);
    QList<AIChatMessageRecord> rows() const;

    std::unique_ptr<ChunkedStreamServer> server;
    std::unique_ptr<GRDBDataManager> store;
    QList<AIWarningAlert::Request> alerts;

private:
    QTemporaryDir m_dir;
};

// Runs a script in the page and waits for its result.
QVariant evaluate(WebShell *shell, const QString &script, int timeoutMs = 10000);
