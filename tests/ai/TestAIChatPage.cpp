#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "AIChatFixture.h"
#include "ai/AIStreamViewModel.h"
#include "ai/AIWebViewController.h"
#include "ai/ReportView.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/web/WebShell.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "support/UrlCatcher.h"

using TestHelpers::waitUntil;

namespace {

// Generous: a web engine starting on a machine busy in every way.
constexpr int kLimitMs = 120000;

// Markdown that tries every way into the page: each would set window.ran, or ask the
// application to open an address, if any of it ran.
const char kHostileAnswer[] =
    "## 标题\n\n"
    "**粗体** <script>window.ran = true; Android.openUrl('https://evil.example/script')</script>\n\n"
    "<img src=x onerror=\"window.ran = true; Android.openUrl('https://evil.example/img')\">\n\n"
    "<svg onload=\"window.ran = true\"></svg><iframe src=\"javascript:window.ran = true\"></iframe>\n\n"
    "![图](x onerror=window.ran=true) ![猫](https://evil.example/cat.png)\n\n"
    "[脚本](javascript:window.ran=true) [数据](data:text/html,<script>window.ran=true</script>) "
    "[文件](file:///etc/passwd)\n\n"
    "<a href=\"https://evil.example/raw\" onclick=\"window.ran = true\">原始链接</a>\n\n"
    "[正常链接](https://example.com/ok)\n";

// The chat page in a window of the dock's size, its web page loaded.
std::unique_ptr<AIWebViewController> openPage(AIChatFixture &f) {
    auto page = std::make_unique<AIWebViewController>(f.store.get());
    QSignalSpy loaded(page->webView(), &WebShell::loadFinished);
    page->resize(320, 550);
    page->show();
    if (!loaded.wait(kLimitMs))
        return nullptr;
    return page;
}

QString domText(AIWebViewController *page, const QString &selector) {
    return evaluate(
               page->webView(),
               QStringLiteral("Array.from(document.querySelectorAll('%1')).map(e => e.textContent).join('|')")
                   .arg(selector))
        .toString();
}

void ask(AIWebViewController *page, const QString &question) {
    page->textView()->setPlainText(question);
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
}

WebScriptMessage message(const QString &name, const QJsonValue &body,
                         const QUrl &from = AIWebViewController::kPageUrl) {
    WebScriptMessage m;
    m.name = name;
    m.body = body;
    m.pageUrl = from;
    return m;
}

} // namespace

class TestAIChatPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void questionStreamsIntoThePage() {
        AIChatFixture f;
        ChunkedStreamServer::Reply reply;
        reply.chunks = {"session_id:8\n",
                        "data:你好，",
                        "da",
                        "ta:<b>不是标记</b>",
                        QByteArray("data:\xE4\xB8"),
                        QByteArray("\x96\xE7\x95\x8C")};
        // The last pieces wait until the first has been seen in the page.
        reply.holdAt = 4;
        f.server->setReply(reply);
        auto page = openPage(f);
        QVERIFY(page);
        const QString question = QStringLiteral("it's \"q\" \\ 1\r\n第二行\u2028");
        ask(page.get(), question);
        QVERIFY(page->textView()->toPlainText().isEmpty());
        QVERIFY(page->placeholderLabel()->isVisible());
        // The answer grows in the page before the stream has ended.
        QVERIFY(waitUntil([&] { return domText(page.get(), ".answer .text") == QStringLiteral("你好，"); }));
        QVERIFY(page->viewModel()->isAnswering());
        f.server->release();
        QVERIFY(waitUntil([&] {
            return domText(page.get(), ".answer .text") == QStringLiteral("你好，<b>不是标记</b>世界");
        }));
        QCOMPARE(evaluate(page->webView(), "document.querySelectorAll('.answer b').length").toInt(), 0);
        // The text box turns the separator into a line break; the carriage return is dropped.
        QCOMPARE(domText(page.get(), ".question"), QStringLiteral("it's \"q\" \\ 1\n第二行\n"));
        QVERIFY(waitUntil([&] { return f.rows().value(0).isFinished; }));
        const QList<AIChatMessageRecord> rows = f.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].responseText, QStringLiteral("你好，<b>不是标记</b>世界"));
        QCOMPARE(rows[0].sessionId, qint64(8));
        QVERIFY(waitUntil([&] { return domText(page.get(), ".answer.done") != QString(); }));
        QCOMPARE(evaluate(page->webView(), "document.querySelector('.answer').dataset.id").toString(),
                 QString::number(*rows[0].id));

        // Copy from the page goes through window.Android to the clipboard.
        QGuiApplication::clipboard()->clear();
        evaluate(page->webView(), "document.querySelector('.answer .copy').click()");
        QVERIFY(waitUntil([] {
            return QGuiApplication::clipboard()->text() == QStringLiteral("你好，<b>不是标记</b>世界");
        }));
    }

    // One answer streams at a time and goes to its own bubble: a question sent while an answer
    // streams waits in the box (the send button stops the answer instead), and goes out, into a
    // bubble of its own, once the first answer has ended.
    void secondQuestionWaitsForTheFirstAnswer() {
        AIChatFixture f;
        ChunkedStreamServer::Reply first;
        first.chunks = {"data:第一个", "data:回答"};
        first.waitRelease = true;
        ChunkedStreamServer::Reply second;
        second.chunks = {"data:第二个回答"};
        f.server->setReplies({first, second});
        auto page = openPage(f);
        QVERIFY(page);
        ask(page.get(), QStringLiteral("问题一"));
        QVERIFY(waitUntil([&] { return f.server->requests().size() == 1; }, kLimitMs));
        QCOMPARE(page->sendButton()->text(), QStringLiteral("停止"));

        page->textView()->setPlainText(QStringLiteral("问题二"));
        page->sendMessage();
        TestHelpers::drainMainQueue(100);
        QCOMPARE(page->textView()->toPlainText(), QStringLiteral("问题二"));
        f.server->release();
        QVERIFY(waitUntil([&] { return page->sendButton()->text() == QStringLiteral("发送"); }, kLimitMs));
        QCOMPARE(f.server->requests().size(), 1);

        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return f.rows().size() == 2 && f.rows().value(1).isFinished; }, kLimitMs));
        QVERIFY(waitUntil(
            [&] { return domText(page.get(), ".answer .text") == QStringLiteral("第一个回答|第二个回答"); },
            15000));
        QCOMPARE(domText(page.get(), ".question"), QStringLiteral("问题一|问题二"));
        QCOMPARE(f.rows().value(0).responseText, QStringLiteral("第一个回答"));
        QCOMPARE(f.rows().value(1).responseText, QStringLiteral("第二个回答"));
    }

    // The stop control ends an answer where it stands: what came stays in its bubble and its
    // row, nothing more arrives, and the page takes the next question.
    void stopEndsTheAnswer() {
        AIChatFixture f;
        f.server->setReply(AIChatFixture::endlessAnswer(50));
        auto page = openPage(f);
        QVERIFY(page);
        ask(page.get(), QStringLiteral("说个不停"));
        QVERIFY(waitUntil([&] { return domText(page.get(), ".answer .text").size() >= 3; }, kLimitMs));
        QCOMPARE(page->sendButton()->text(), QStringLiteral("停止"));
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return page->sendButton()->text() == QStringLiteral("发送"); }, kLimitMs));
        QVERIFY(waitUntil([&] { return f.rows().value(0).isFinished; }));
        const QString stored = f.rows().value(0).responseText;
        QVERIFY(stored.size() < 400);
        QVERIFY(waitUntil([&] { return domText(page.get(), ".answer .text") == stored; }));
        QVERIFY(waitUntil([&] { return domText(page.get(), ".answer.done") != QString(); }));
    }

    // Signing out deletes the page while the stored record loads on a worker thread: the load
    // holds nothing of the page. Here the database is held by the test, so the row writer and
    // the load wait for it; the page goes (without waiting for the database), the load then
    // ends without reaching it, and the answer that was pending is still written.
    void recordLoadOutlivesThePage() {
        AIChatFixture f;
        f.insertTurn(1, QStringLiteral("旧问题"), QStringLiteral("旧回答"));
        ChunkedStreamServer::Reply held;
        held.chunks = {"data:写到一半"};
        held.waitRelease = true;
        f.server->setReply(held);
        auto page = openPage(f);
        QVERIFY(page);
        ask(page.get(), QStringLiteral("新问题"));
        QVERIFY(waitUntil([&] { return f.server->requests().size() == 1; }, kLimitMs));

        std::promise<void> go;
        std::shared_future<void> goSignal = go.get_future().share();
        std::atomic<bool> released{false};
        std::atomic<bool> holding{false};
        std::thread holder([&] {
            f.store->dbQueue()->read([&](SqliteConnection &) {
                holding = true;
                goSignal.wait_for(std::chrono::seconds(20));
                released = true;
                return 0;
            });
        });
        QVERIFY(waitUntil([&] { return holding.load(); }));
        f.server->release();
        QVERIFY(
            waitUntil([&] { return domText(page.get(), ".answer .text").contains("写到一半"); }, kLimitMs));
        QSignalSpy loaded(page->webView(), &WebShell::loadFinished);
        page->webView()->load(AIWebViewController::kPageUrl);
        QVERIFY(loaded.wait(kLimitMs));

        page.reset();
        const bool deletedWhileHeld = !released.load();
        go.set_value();
        holder.join();
        QVERIFY(deletedWhileHeld);
        TestHelpers::drainMainQueue(200);
        QVERIFY(waitUntil([&] { return f.rows().value(1).responseText == QStringLiteral("写到一半"); }));
    }

    // Hostile Markdown in an answer, as it streams and as it loads from the history: no script
    // runs, no handler fires, nothing loads, and a click on a link reaches only the
    // application's checked way out (http and https addresses).
    void hostileMarkdownNeverRuns() {
        AIChatFixture f;
        UrlCatcher catcher;
        for (const char *scheme : {"https", "http", "file", "data", "javascript"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "open");
        ChunkedStreamServer::Reply reply;
        const QByteArray answer(kHostileAnswer);
        for (qsizetype at = 0; at < answer.size(); at += 40)
            reply.chunks << "data:" + answer.mid(at, 40);
        f.server->setReply(reply);
        auto page = openPage(f);
        QVERIFY(page);
        ask(page.get(), QStringLiteral("请回答"));
        QVERIFY(waitUntil([&] { return f.rows().value(0).isFinished; }, kLimitMs));
        QVERIFY(waitUntil([&] { return !domText(page.get(), ".answer.done").isEmpty(); }, kLimitMs));
        QVERIFY(
            waitUntil([&] { return domText(page.get(), ".answer .text").contains("正常链接"); }, kLimitMs));

        const auto checkPage = [&](const char *when) {
            const QString report =
                evaluate(
                    page->webView(),
                    "JSON.stringify({ran: window.ran === true, "
                    "banned: document.querySelectorAll('script:not([src]), img, svg, iframe, #conversation "
                    "[href], [src]:not(script)').length, "
                    "handlers: Array.from(document.querySelectorAll('#conversation *')).filter(e => "
                    "Array.from(e.attributes).some(a => a.name.startsWith('on'))).length, "
                    "links: Array.from(document.querySelectorAll('.answer a')).map(a => a.dataset.href)})")
                    .toString();
            QVERIFY2(report ==
                         QStringLiteral("{\"ran\":false,\"banned\":0,\"handlers\":0,\"links\":"
                                        "[\"https://evil.example/cat.png\",\"https://example.com/ok\"]}"),
                     qPrintable(QLatin1String(when) + QLatin1String(": ") + report));
            // What was markup in the answer shows as its text.
            QVERIFY(domText(page.get(), ".answer .text").contains("<script>window.ran = true;"));
            QCOMPARE(domText(page.get(), ".answer h2"), QStringLiteral("标题"));
            QCOMPARE(domText(page.get(), ".answer strong"), QStringLiteral("粗体"));
        };
        checkPage("streamed");
        TestHelpers::drainMainQueue(300);
        QVERIFY(catcher.urls.isEmpty());

        // Every link and would-be link is clicked: only the web address goes out, through the
        // application, and the page stays where it is.
        evaluate(page->webView(),
                 "Array.from(document.querySelectorAll('.answer .text *')).forEach(e => e.click())");
        QVERIFY(waitUntil([&] { return catcher.urls.size() >= 2; }, kLimitMs));
        TestHelpers::drainMainQueue(300);
        QCOMPARE(catcher.urls,
                 (QList<QUrl>{QUrl("https://evil.example/cat.png"), QUrl("https://example.com/ok")}));
        QCOMPARE(evaluate(page->webView(), "location.href").toString(),
                 AIWebViewController::kPageUrl.toString());

        // Markup that reached the page past both would still run nothing: the page allows no
        // inline script or handler and loads nothing.
        evaluate(page->webView(),
                 "document.body.insertAdjacentHTML('beforeend', '<img src=x onerror=\"window.ran = true\">"
                 "<script>window.ran = true</script>')");
        TestHelpers::drainMainQueue(300);
        QCOMPARE(evaluate(page->webView(), "window.ran === true").toBool(), false);

        // The same answer loaded from the history, by the page of the next start.
        page = std::make_unique<AIWebViewController>(f.store.get());
        QSignalSpy recordLoaded(page.get(), &AIWebViewController::recordLoaded);
        page->resize(320, 550);
        page->show();
        QVERIFY(recordLoaded.wait(kLimitMs));
        checkPage("loaded");
        for (const char *scheme : {"https", "http", "file", "data", "javascript"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    // Signing out deletes the page while an answer streams: the transfer stops, the row keeps
    // what had arrived and is finished, and nothing of the stream reaches the deleted page.
    void pageDeletedMidAnswer() {
        AIChatFixture f;
        f.server->setReply(AIChatFixture::endlessAnswer(30, {"session_id:4\n"}));
        auto page = openPage(f);
        QVERIFY(page);
        ask(page.get(), QStringLiteral("说个不停"));
        QVERIFY(waitUntil([&] { return domText(page.get(), ".answer .text").size() >= 3; }, kLimitMs));
        const std::weak_ptr<AIStreamModel> turn = page->viewModel()->streamModels().first();
        page.reset();
        QVERIFY(waitUntil([&] { return turn.expired(); }, kLimitMs));
        TestHelpers::drainMainQueue(200);
        const AIChatMessageRecord row = f.rows().value(0);
        QVERIFY(row.isFinished);
        QVERIFY(row.responseText.startsWith(QStringLiteral("段段段")));
        QVERIFY(row.responseText.size() < 400);
        QCOMPARE(row.sessionId, qint64(4));
    }

    void signedOutQuestionGoesToSignIn() {
        AIChatFixture f;
        UserDefaults::standard().remove(QStringLiteral("login_token"));
        AIWebViewController page(f.store.get());
        int logouts = 0;
        page.logoutBlock = [&] { ++logouts; };
        page.textView()->setPlainText(QStringLiteral("q"));
        page.sendMessage();
        QCOMPARE(logouts, 1);
        QCOMPARE(page.textView()->toPlainText(), QStringLiteral("q"));
        QVERIFY(f.server->requests().isEmpty());
        page.textView()->clear();
        AIChatFixture::signIn();
        page.sendMessage(); // an empty box sends nothing
        QVERIFY(!page.hasSentMessage());
    }

    void returnAddsALine() {
        AIChatFixture f;
        AIWebViewController page(f.store.get());
        page.resize(320, 550);
        page.show();
        page.textView()->setFocus();
        QTest::keyClicks(page.textView(), "a");
        QTest::keyClick(page.textView(), Qt::Key_Return);
        QTest::keyClicks(page.textView(), "b");
        QCOMPARE(page.textView()->toPlainText(), QStringLiteral("a\nb"));
        QVERIFY(f.server->requests().isEmpty());
    }

    void storedTurnsLoadAsText() {
        AIChatFixture f;
        f.insertTurn(2, QStringLiteral("旧问题"),
                     QStringLiteral("<img src=x onerror=\"document.title='pwned'\">回答"));
        f.insertTurn(2, QStringLiteral("未答完"), QStringLiteral("半个"), false);
        auto page = std::make_unique<AIWebViewController>(f.store.get());
        QSignalSpy recordLoaded(page.get(), &AIWebViewController::recordLoaded);
        page->resize(320, 550);
        page->show();
        QVERIFY(recordLoaded.wait(kLimitMs));
        QCOMPARE(domText(page.get(), ".question"), QStringLiteral("旧问题|未答完"));
        QCOMPARE(domText(page.get(), ".answer .text"),
                 QStringLiteral("<img src=x onerror=\"document.title='pwned'\">回答|半个"));
        QCOMPARE(evaluate(page->webView(), "document.querySelectorAll('img').length").toInt(), 0);

        // Clearing empties the page and the table and starts a new conversation.
        page->clearHistory();
        QVERIFY(waitUntil([&] {
            return evaluate(page->webView(), "document.querySelectorAll('.turn').length").toInt() == 0;
        }));
        QVERIFY(f.rows().isEmpty());
        QCOMPARE(page->viewModel()->sessionId, qint64(0));
    }

    void clearBeforeThePageIsShown() {
        AIChatFixture f;
        f.insertTurn(1, "q", "a");
        AIWebViewController page(f.store.get());
        page.clearHistory();
        QVERIFY(f.rows().isEmpty());
        QCOMPARE(page.viewModel()->sessionId, qint64(0));
    }

    void pageMessages_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QUrl>("from");
        QTest::addColumn<int>("reports");
        QTest::addColumn<int>("opened");
        const QUrl ours = AIWebViewController::kPageUrl;
        QTest::newRow("report of a stored row") << "reportMessage" << QJsonValue("stored") << ours << 1 << 0;
        QTest::newRow("report of a row that does not exist")
            << "reportMessage" << QJsonValue("12") << ours << 0 << 0;
        QTest::newRow("report id as a number") << "reportMessage" << QJsonValue(12) << ours << 0 << 0;
        QTest::newRow("report id not a number") << "reportMessage" << QJsonValue("12a") << ours << 0 << 0;
        QTest::newRow("web address") << "openUrl" << QJsonValue("https://example.com/a?b=1") << ours << 0
                                     << 1;
        QTest::newRow("file address refused")
            << "openUrl" << QJsonValue("file:///etc/passwd") << ours << 0 << 0;
        QTest::newRow("another page may not open")
            << "openUrl" << QJsonValue("https://example.com") << QUrl("https://evil.example/") << 0 << 0;
        QTest::newRow("address as an object")
            << "openUrl" << QJsonValue(QJsonObject{{"u", "https://x.y"}}) << ours << 0 << 0;
        QTest::newRow("unparsable address") << "openUrl" << QJsonValue("http://[bad") << ours << 0 << 0;
    }
    void pageMessages() {
        QFETCH(QString, name);
        QFETCH(QJsonValue, body);
        QFETCH(QUrl, from);
        QFETCH(int, reports);
        QFETCH(int, opened);
        AIChatFixture f;
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        QDesktopServices::setUrlHandler("http", &catcher, "open");
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        const qint64 stored = f.insertTurn(1, QStringLiteral("问"), QStringLiteral("答"));
        if (body == QJsonValue("stored"))
            body = QString::number(stored);
        AIWebViewController page(f.store.get());
        page.handleScriptMessage(message(name, body, from));
        const QList<ReportView *> sheets = page.findChildren<ReportView *>();
        QCOMPARE(int(sheets.size()), reports);
        if (reports)
            QCOMPARE(sheets[0]->reportDbId, stored);
        QCOMPARE(int(catcher.urls.size()), opened);
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("file");
    }
};

VELQO_TEST(TestAIChatPage)
#include "TestAIChatPage.moc"
