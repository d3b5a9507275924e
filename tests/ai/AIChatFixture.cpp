/*
 * Prepares process-wide settings (defaults, network host, alert presenter) and a temporary history
 * database for one chat test. Tests seed turns or script a server reply, then compare the stored
 * rows with what a script reads from the page.
 */
#include "AIChatFixture.h"

#include "core/FNetworkTool.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/web/WebShell.h"
#include "support/TestHelpers.h"

AIChatFixture::AIChatFixture()
    : server(std::make_unique<ChunkedStreamServer>()) {
    // The reset comes first, since it would wipe the token signIn stores.
    TestHelpers::resetUserDefaults();
    signIn();
    FNetworkTool::setBaseHost(server->baseUrl());
    store = std::make_unique<GRDBDataManager>(m_dir.filePath(QStringLiteral("history.sqlite")));
    AIWarningAlert::setPresenter([this](const AIWarningAlert::Request &r) { alerts << r; });
}

AIChatFixture::~AIChatFixture() {
    // The presenter captures this, so it is removed before the object goes.
    AIWarningAlert::setPresenter({});
    TestHelpers::drainMainQueue(50);
}

void AIChatFixture::signIn(const QString &token) {
    UserDefaults::standard().setValue(QStringLiteral("login_token"), token);
}

ChunkedStreamServer::Reply AIChatFixture::endlessAnswer(int gapMs, const QList<QByteArray> &first) {
    ChunkedStreamServer::Reply reply;
    reply.chunks = first;
    // At a gap of 50 ms, 400 pieces last about 20 s, leaving time to stop midway.
    for (int i = 0; i < 400; ++i)
        reply.chunks << "data:段";
    reply.gapMs = gapMs;
    return reply;
}

qint64 AIChatFixture::insertTurn(qint64 sessionId, const QString &question, const QString &answer,
                                 bool finished) {
    const std::optional<qint64> id = store->insertChatMessage(sessionId, 1, question);
    if (!id)
        return -1;
    store->dbQueue()->write([&](SqliteConnection &db) {
        return finished ? GRDBDataManager::finishChatMessage(db, answer, *id)
                        : GRDBDataManager::updateChatResponse(db, answer, *id);
    });
    return *id;
}

QList<AIChatMessageRecord> AIChatFixture::rows() const {
    const auto r = store->dbQueue()->read(
        [](SqliteConnection &db) { return GRDBDataManager::fetchAllChatMessages(db); });
    // A failed read looks the same as an empty table.
    return r.ok() ? r.value() : QList<AIChatMessageRecord>{};
}

QVariant evaluate(WebShell *shell, const QString &script, int timeoutMs) {
    bool done = false;
    QVariant result;
    shell->evaluateJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    // On timeout the result stays an invalid QVariant, which reads as "" or 0.
    TestHelpers::waitUntil([&] { return done; }, timeoutMs);
    return result;
}
