/*
 * Runs a question from its stored row to its finished answer. send() inserts the row, binds
 * callbacks to the turn and starts a client; the callbacks then come back through the main queue.
 * Pieces collect in m_answer until a single-shot timer hands them on as one batch, to the row
 * writer and, through the Markdown renderer, to the page. didComplete flushes the rest and clears
 * m_activeTurn, and only then does send() accept another question. Reads of stored turns wait for
 * the row writer first, so they include writes already queued.
 */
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
#include "ai/ChatMarkdown.h"
#include "ai/ChatRowWriter.h"
#include "core/BackgroundTask.h"
#include "platform/log/LogPrint.h"
#include "history/GRDBDataManager.h"
#include "platform/dispatch/MainQueue.h"

AIStreamViewModel::AIStreamViewModel(QObject *parent)
    : AIStreamViewModel(GRDBDataManager::shared(), parent) {}

AIStreamViewModel::AIStreamViewModel(GRDBDataManager &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_rowWriter(std::make_shared<ChatRowWriter>(store)) {
    m_jsFlushTimer.setSingleShot(true);
    m_jsFlushTimer.setInterval(kFlushDelayMs);
    connect(&m_jsFlushTimer, &QTimer::timeout, this, [this] { flushJSBuffer(); });
    loadLatestSession();
}

// The worker uses only the store pointer; self is tested on the main queue, the thread the view
// model lives on. With no queue, a failed read or no rows, latest stays 0 and the next question
// starts a new conversation.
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

bool AIStreamViewModel::send(const QString &text) {
    if (isAnswering())
        return false;
    auto turn = std::make_shared<AIStreamModel>();
    turn->type = 1;
    turn->userMessage = text;
    turn->sessionId = sessionId;
    // The row comes first because its id addresses every later write of the answer. A failed
    // insert returns before any state of the previous turn is touched.
    const std::optional<qint64> rowId =
        m_store.insertChatMessage(turn->sessionId, turn->type, turn->userMessage);
    if (!rowId)
        return false;
    turn->id = *rowId;
    m_streamModels << turn;
    // Callbacks and m_activeTurn must be in place before start(): onUpdate drops pieces of a turn
    // that is not the active one.
    bindCallbacks(turn);
    m_activeTurn = turn;
    m_answer.clear();
    m_unsent = false;
    m_markdown.reset();
    m_openChars = 0;
    m_openShown = false;
    m_activeClient = AIStreamingClient::create(turn);
    m_activeClient->start();
    // Emitted last, so a slot already finds isAnswering() true.
    Q_EMIT answeringChanged(true);
    return true;
}

void AIStreamViewModel::stopAnswer() {
    if (m_activeClient)
        m_activeClient->stop();
}

void AIStreamViewModel::bindCallbacks(const std::shared_ptr<AIStreamModel> &turn) {
    QPointer<AIStreamViewModel> self(this);
    GRDBDataManager *store = &m_store;
    // The turn is kept by streamModels and by its client; the callbacks reach it weakly.
    std::weak_ptr<AIStreamModel> weakTurn = turn;
    turn->onUpdate = [self, weakTurn](const QString &piece) {
        const auto t = weakTurn.lock();
        if (!self || !t || t != self->m_activeTurn)
            return;
        self->m_answer += piece;
        self->m_unsent = true;
        self->scheduleFlush();
    };
    turn->onError = [self](const QString &text) {
        if (self && self->onError)
            self->onError(text);
    };
    // The number goes to three places: the view model, for the next question; the turn, whose
    // sessionId is later passed to didComplete; and the turn's row, which was inserted with the
    // old number.
    turn->onSessionid = [self, weakTurn, store](qint64 number) {
        // The store is the view model's: gone with it, perhaps.
        if (!self)
            return;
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
        // AIStreamModel holds a mutex and cannot be copied, so the receiver gets a fresh object
        // filled from the callback's values.
        AIStreamModel ended;
        ended.id = id;
        ended.type = 1;
        ended.userMessage = t->userMessage;
        ended.sessionId = conversation;
        ended.setResponseText(text);
        // The row is finished from the model's full text. The final flush below therefore leaves
        // the row alone.
        self->m_rowWriter->finish(id, text);
        const bool wasActive = t == self->m_activeTurn;
        if (wasActive) {
            // The page gets the whole answer before its end, and the next question a fresh start.
            self->m_jsFlushTimer.stop();
            self->flushJSBuffer(true);
            // Cleared before didStreamModelEndBack runs, so its handler finds isAnswering() false.
            self->m_activeTurn.reset();
            self->m_activeClient.reset();
        }
        if (self->didStreamModelEndBack)
            self->didStreamModelEndBack(ended);
        if (wasActive)
            Q_EMIT self->answeringChanged(false);
    };
}

// Up to 200,000 open characters give 100 ms; 300,000 / 2000 gives 150 ms; from 2,000,000 on the
// gap stays at 1000 ms.
int AIStreamViewModel::renderGapMs() const {
    return int(std::clamp<qsizetype>(m_openChars / kOpenCharsPerMs, kMaxFlushDelayMs, kMaxRenderGapMs));
}

void AIStreamViewModel::scheduleFlush() {
    // 40 ms after the last piece, but a steady stream still shows at least every 100 ms; a long
    // open end, rendered anew each time, waits longer.
    if (!m_pendingSince.isValid())
        m_pendingSince.start();
    const int gap = renderGapMs();
    const qint64 left = gap - m_pendingSince.elapsed();
    // start() restarts a running timer, so each piece moves the flush. With a gap of 100, the
    // first piece has 100 left and is cut to 40; a piece 80 ms later has 20 left, so the flush
    // comes at 100. With a gap of 150 the upper bound is 150 too, so later pieces do not shift the
    // flush from 150 ms after the first. An overdue flush gets 0 and runs on the next pass of the
    // event loop.
    m_jsFlushTimer.start(int(std::clamp<qint64>(left, 0, gap > kMaxFlushDelayMs ? gap : kFlushDelayMs)));
}

// Ends the current waiting period, so the next piece starts a new one. A final flush goes on even
// without new text, because the renderer must be told that the answer has ended.
void AIStreamViewModel::flushJSBuffer(bool final) {
    m_pendingSince.invalidate();
    if (!m_unsent && !final)
        return;
    m_unsent = false;
    // The row follows the page: the answer so far is written once a batch, not once a piece.
    if (m_activeTurn && !final)
        m_rowWriter->updateResponse(m_activeTurn->id, m_answer);
    // update() takes the whole answer each time, not just the new pieces; m_markdown keeps its
    // state between calls and is reset in send().
    const StreamedMarkdown::Update u = m_markdown.update(m_answer, final);
    m_openChars = u.openChars;
    // An open end shown before is replaced even by nothing.
    const bool changed = !u.settledHtml.isEmpty() || !u.openHtml.isEmpty() || m_openShown;
    // Set only after changed has used the old value, which tells whether the page still shows an
    // open end to replace.
    m_openShown = !u.openHtml.isEmpty();
    if (didStreamTextBack && changed)
        didStreamTextBack(u.settledHtml, u.openHtml);
}

// The text comes from the turn, not from m_answer, which lacks pieces still queued for the main
// thread. A didComplete that arrives later finds self gone and stores nothing, so the row has to
// be finished here.
AIStreamViewModel::~AIStreamViewModel() {
    // An answer nobody will see is not fetched on; what had arrived is kept, finished.
    if (m_activeTurn)
        m_rowWriter->finish(m_activeTurn->id, m_activeTurn->responseText());
    stopAnswer();
}

void AIStreamViewModel::waitForStoredAnswers() {
    m_rowWriter->waitForIdle();
}

// Empty when there is no database queue, when the read fails and when no such row exists; callers
// cannot tell these apart.
std::optional<AIChatMessageRecord> AIStreamViewModel::storedTurn(qint64 rowId) {
    waitForStoredAnswers();
    DatabaseQueue *q = m_store.dbQueue();
    if (!q)
        return std::nullopt;
    const auto row =
        q->read([rowId](SqliteConnection &db) { return GRDBDataManager::fetchChatMessage(db, rowId); });
    if (!row.ok() || !row.value())
        return std::nullopt;
    return *row.value();
}

bool AIStreamViewModel::hasStoredTurn(qint64 rowId) {
    return storedTurn(rowId).has_value();
}

void AIStreamViewModel::copyAnswer(qint64 rowId) {
    const auto row = storedTurn(rowId);
    if (!row)
        return;
    // The clipboard gets the answer's Markdown source, not the page's HTML. An unknown row has
    // returned above, leaving the clipboard as it was.
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(row->responseText);
}

// A row yields up to two entries under the same id: the question as type 1 with plain text, then
// the answer as type 2 with HTML. Row 7 with a question but no answer yet gives one entry; a row
// without an id gives none.
std::optional<QString> AIStreamViewModel::recordJson(const QList<AIChatMessageRecord> &rows) {
    QJsonArray list;
    for (const AIChatMessageRecord &row : rows) {
        if (!row.id)
            continue;
        if (!row.userMessage.isEmpty())
            list.append(QJsonObject{{"id", *row.id}, {"type", 1}, {"message", row.userMessage}});
        if (!row.responseText.isEmpty())
            list.append(
                QJsonObject{{"id", *row.id}, {"type", 2}, {"html", ChatMarkdown::toHtml(row.responseText)}});
    }
    if (list.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

namespace {
// Takes the writer and the store instead of the view model, so a background load can run it after
// the view model has gone.
std::optional<QString> readRecord(ChatRowWriter &writer, GRDBDataManager &store) {
    writer.waitForIdle();
    DatabaseQueue *q = store.dbQueue();
    if (!q)
        return std::nullopt;
    const auto rows = q->read([](SqliteConnection &db) { return GRDBDataManager::fetchAllChatMessages(db); });
    if (!rows.ok())
        return std::nullopt;
    return AIStreamViewModel::recordJson(rows.value());
}
} // namespace

// Blocks the calling thread until the row writer is idle and the rows are read.
std::optional<QString> AIStreamViewModel::getAllChatJSData() const {
    return readRecord(*m_rowWriter, m_store);
}

// The task shares ownership of the writer but holds the store by plain pointer, so the store must
// outlive the load. done is not called when the record is empty or could not be read.
void AIStreamViewModel::loadRecord(QObject *context, std::function<void(const QString &record)> done) const {
    BackgroundTask::run<std::optional<QString>>(
        context, [writer = m_rowWriter, store = &m_store] { return readRecord(*writer, *store); },
        [done = std::move(done)](const std::optional<QString> &record) {
            if (record)
                done(*record);
        });
}
