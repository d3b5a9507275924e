#include "ai/AIStreamViewModel.h"

#include <QClipboard>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "ai/AIStreamingClient.h"
#include "ai/ChatRowWriter.h"
#include "platform/log/LogPrint.h"
#include "history/GRDBDataManager.h"
#include "platform/dispatch/MainQueue.h"

AIStreamViewModel::AIStreamViewModel(QObject *parent)
    : AIStreamViewModel(GRDBDataManager::shared(), parent) {}

AIStreamViewModel::AIStreamViewModel(GRDBDataManager &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_rowWriter(std::make_unique<ChatRowWriter>(store)) {
    m_jsFlushTimer.setSingleShot(true);
    m_jsFlushTimer.setInterval(kFlushDelayMs);
    connect(&m_jsFlushTimer, &QTimer::timeout, this, &AIStreamViewModel::flushJSBuffer);
    loadLatestSession();
}

void AIStreamViewModel::loadLatestSession() {
    QPointer<AIStreamViewModel> self(this);
    GRDBDataManager *store = &m_store;
    (void)QtConcurrent::run([self, store] {
        qint64 latest = 0;
        if (DatabaseQueue *q = store->dbQueue()) {
            const auto row =
                q->read([](SqliteConnection &db) { return GRDBDataManager::fetchLatestChatMessage(db); });
            if (row.ok() && row.value())
                latest = row.value()->sessionId;
        }
        mainQueue().async([self, latest] {
            if (!self)
                return;
            self->sessionId = latest;
            Q_EMIT self->sessionRestored();
        });
    });
}

void AIStreamViewModel::send(const QString &text) {
    auto turn = std::make_shared<AIStreamModel>();
    turn->type = 1;
    turn->userMessage = text;
    turn->sessionId = sessionId;
    const std::optional<qint64> rowId =
        m_store.insertChatMessage(turn->sessionId, turn->type, turn->userMessage);
    if (!rowId)
        return;
    turn->id = *rowId;
    m_streamModels << turn;
    bindCallbacks(turn);
    AIStreamingClient::create(turn)->start();
}

void AIStreamViewModel::bindCallbacks(const std::shared_ptr<AIStreamModel> &turn) {
    QPointer<AIStreamViewModel> self(this);
    GRDBDataManager *store = &m_store;
    // The turn is kept by streamModels and by its client; the callbacks reach it weakly.
    std::weak_ptr<AIStreamModel> weakTurn = turn;
    turn->onUpdate = [self, weakTurn](const QString &piece) {
        const auto t = weakTurn.lock();
        if (!self || !t)
            return;
        self->m_rowWriter->updateResponse(t->id, t->responseText());
        self->m_jsBuffer += piece;
        self->scheduleFlush();
    };
    turn->onError = [self](const QString &text) {
        if (self && self->onError)
            self->onError(text);
    };
    turn->onSessionid = [self, weakTurn, store](qint64 number) {
        if (self)
            self->sessionId = number;
        const auto t = weakTurn.lock();
        if (!t)
            return;
        t->sessionId = number;
        if (DatabaseQueue *q = store->dbQueue())
            q->write([&](SqliteConnection &db) {
                return GRDBDataManager::updateChatSessionId(db, number, t->id);
            });
    };
    turn->didComplete = [self, weakTurn](qint64 id, const QString &text, qint64 conversation) {
        const auto t = weakTurn.lock();
        if (!self || !t)
            return;
        AIStreamModel ended;
        ended.id = id;
        ended.type = 1;
        ended.userMessage = t->userMessage;
        ended.sessionId = conversation;
        ended.setResponseText(text);
        self->m_rowWriter->finish(id, text);
        if (self->didStreamModelEndBack)
            self->didStreamModelEndBack(ended);
    };
}

void AIStreamViewModel::scheduleFlush() {
    // 40 ms after the last piece, but a steady stream still shows at least every 100 ms.
    if (!m_pendingSince.isValid())
        m_pendingSince.start();
    const qint64 left = kMaxFlushDelayMs - m_pendingSince.elapsed();
    m_jsFlushTimer.start(int(std::clamp<qint64>(left, 0, kFlushDelayMs)));
}

void AIStreamViewModel::flushJSBuffer() {
    m_pendingSince.invalidate();
    if (didStreamTextBack)
        didStreamTextBack(m_jsBuffer);
    m_jsBuffer.clear();
}

AIStreamViewModel::~AIStreamViewModel() = default;

void AIStreamViewModel::waitForStoredAnswers() {
    m_rowWriter->waitForIdle();
}

void AIStreamViewModel::copyAnswer(qint64 rowId) {
    waitForStoredAnswers();
    DatabaseQueue *q = m_store.dbQueue();
    if (!q)
        return;
    const auto row =
        q->read([rowId](SqliteConnection &db) { return GRDBDataManager::fetchChatMessage(db, rowId); });
    if (!row.ok() || !row.value())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(row.value()->responseText);
}

std::optional<QString> AIStreamViewModel::recordJson(const QList<AIChatMessageRecord> &rows) {
    QJsonArray list;
    for (const AIChatMessageRecord &row : rows) {
        if (!row.id)
            continue;
        if (!row.userMessage.isEmpty())
            list.append(QJsonObject{{"id", *row.id}, {"type", 1}, {"message", row.userMessage}});
        if (!row.responseText.isEmpty())
            list.append(QJsonObject{{"id", *row.id}, {"type", 2}, {"message", row.responseText}});
    }
    if (list.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

std::optional<QString> AIStreamViewModel::getAllChatJSData() const {
    m_rowWriter->waitForIdle();
    DatabaseQueue *q = m_store.dbQueue();
    if (!q)
        return std::nullopt;
    const auto rows = q->read([](SqliteConnection &db) { return GRDBDataManager::fetchAllChatMessages(db); });
    if (!rows.ok())
        return std::nullopt;
    return recordJson(rows.value());
}
