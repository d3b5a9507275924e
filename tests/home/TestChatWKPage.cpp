#include <QTest>
#include <QVBoxLayout>

#include "home/ChatWKPage.h"
#include "support/FakeBackend.h"
#include "support/StderrCapture.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

// The customer-service chat page in a real web view, served by a local server: only the
// configured chat page's success message hands over its ticket and closes the window.
class TestChatWKPage : public QObject {
    Q_OBJECT

    FakeBackend *m_server = nullptr;

    struct Chat {
        std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
        ChatWKPage *page = nullptr;
        QStringList tickets;
    };

    // A chat window showing url; the configured chat page is the server's /chat on 127.0.0.1.
    std::unique_ptr<Chat> open(const QString &url) {
        auto chat = std::make_unique<Chat>();
        bool loaded = false;
        qputenv("VELQO_SERVICE_CHAT_URL", url.toUtf8());
        chat->page = new ChatWKPage;
        chat->page->onValidateReceived = [c = chat.get()](const QString &t) { c->tickets.append(t); };
        connect(chat->page->webView(), &WebShell::loadFinished, this, [&loaded] { loaded = true; });
        auto *layout = new QVBoxLayout(chat->window.get());
        layout->addWidget(chat->page);
        chat->window->resize(700, 600);
        chat->window->show();
        waitUntil([&] { return loaded; }, 30000);
        qputenv("VELQO_SERVICE_CHAT_URL", (m_server->baseUrl() + "/chat").toUtf8());
        return chat;
    }

    static void post(Chat &chat, const QString &bodyScript) {
        chat.page->webView()->evaluateJavaScript("window.webkit.messageHandlers.captchaHandler.postMessage(" +
                                                 bodyScript + ")");
    }

private Q_SLOTS:
    void initTestCase() {
        m_server = new FakeBackend(this);
        m_server->replyRaw("/chat", 200, "<html><body>chat</body></html>", "text/html");
    }

    void cleanupTestCase() { qunsetenv("VELQO_SERVICE_CHAT_URL"); }

    void successClosesTheWindowWithItsTicket() {
        auto chat = open(m_server->baseUrl() + "/chat");
        QVERIFY(chat->window->isVisible());
        post(*chat, R"({type: "success", data: {validate: "TICKET-1"}})");
        QVERIFY(waitUntil([&] { return !chat->window->isVisible(); }, 60000));
        QCOMPARE(chat->tickets, QStringList{"TICKET-1"});
    }

    // Other forms are logged by their kind only, never their content, and leave it open.
    void otherMessagesLeaveItOpen() {
        auto chat = open(m_server->baseUrl() + "/chat");
        StderrCapture log;
        post(*chat, R"({type: "captchaFailure", data: {validate: "SECRET-A"}})");
        post(*chat, R"({type: "success", data: {validate: 7}})");
        post(*chat, R"("SECRET-B")");
        post(*chat, R"({type: "success", data: {validate: "after"}})");
        QVERIFY(waitUntil([&] { return !chat->window->isVisible(); }, 60000));
        const QByteArray text = log.text();
        QCOMPARE(text.count("解析失败"), 3);
        QVERIFY(!text.contains("SECRET"));
        QCOMPARE(chat->tickets, QStringList{"after"});
    }

    // A page of another origin (here the same server under another host name) is not heard.
    void anotherPageIsNotHeard() {
        auto chat = open(QStringLiteral("http://localhost:%1/chat").arg(m_server->port()));
        QVERIFY(chat->page->webView()->url().host() == "localhost");
        StderrCapture log;
        post(*chat, R"({type: "success", data: {validate: "FORGED"}})");
        TestHelpers::drainMainQueue(1500);
        QVERIFY(log.text().contains("captchaHandler: message from another page ignored"));
        QVERIFY(chat->window->isVisible());
        QVERIFY(chat->tickets.isEmpty());
    }

    void nothingLoadsWithoutAWebAddress() {
        qputenv("VELQO_SERVICE_CHAT_URL", "file:///etc/passwd");
        ChatWKPage page;
        QVERIFY(ChatWKPage::chatPageUrl().isEmpty());
        QVERIFY(page.webView()->url().isEmpty());
    }
};

VELQO_TEST(TestChatWKPage)
#include "TestChatWKPage.moc"
