/*
 * Runs the embedded web view against a local test server and checks what passes between page,
 * application and system. Pages post messages to registered handlers, the application evaluates
 * scripts and gets results through callbacks, and a decider may stop a navigation before it is
 * requested. URL handlers registered with QDesktopServices catch what would otherwise open in
 * another program. The crash reporter is installed before any web view is made, because a later
 * test checks that it still works once the engine runs. Results arrive asynchronously, so the
 * tests wait on conditions, or for a fixed time where nothing should happen.
 */
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include "platform/crash/CrashReporter.h"
#include "platform/web/WebShell.h"
#include "platform/web/WebShellBridge.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "support/UrlCatcher.h"
#include "uikit/Web1ViewVC.h"
#include "uikit/WebViewVC.h"

using TestHelpers::waitUntil;

class TestWebShell : public QObject {
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // The folder lives as long as the test object, because the crash log read near the end is
    // written into it by a child process.
    QTemporaryDir m_crashLogs;

    QString page(const QString &path) const { return m_server->baseUrl() + path; }
    // The same server under another origin, so that a frame from it is cross-origin.
    QString otherOrigin(const QString &path) const {
        return QStringLiteral("http://localhost:%1%2").arg(m_server->port()).arg(path);
    }

    static bool loadAndWait(WebShell &shell, const QUrl &url) {
        bool done = false, ok = false;
        // Connected before load() is called, so that even a quick finish is noticed.
        auto c = QObject::connect(&shell, &WebShell::loadFinished, [&](bool r) {
            done = true;
            ok = r;
        });
        shell.load(url);
        waitUntil([&] { return done; }, 30000);
        // The lambda refers to this function's locals. Left connected, a later load of the same
        // shell would write to variables that no longer exist.
        QObject::disconnect(c);
        // When the wait times out, `ok` is still false, so a page that never finishes counts as
        // failed.
        return ok;
    }

private Q_SLOTS:
    void initTestCase() {
        // As the application does: the crash log is armed before the web engine starts.
        QVERIFY(m_crashLogs.isValid());
        CrashReporter::install(m_crashLogs.path());
        m_server = new FakeBackend(this);
        // A port of 0 would mean that the server is not listening, and the tests that load pages
        // from it could not work.
        QVERIFY(m_server->port() != 0);
    }

    void pagePostsAppEvaluatesAndSubframesAreIgnored() {
        // The subframe tries three ways to post: its own handler, its parent's handler and the
        // Android object. Each has its own try block, so an exception in one, such as the one for
        // reaching into a cross-origin parent, does not keep the next from running.
        m_server->replyRaw("/sub.html", 200, R"(<html><body><script>
            try { window.webkit.messageHandlers.bridge.postMessage("from-subframe"); } catch (e) {}
            try { parent.webkit.messageHandlers.bridge.postMessage("from-subframe-via-parent"); } catch (e) {}
            try { window.Android.copyMessage("from-subframe"); } catch (e) {}
            </script></body></html>)",
                           "text/html");
        m_server->replyRaw("/main.html", 200,
                           QStringLiteral(R"(<html><body><p id="t">before</p>
            <script>
            window.webkit.messageHandlers.bridge.postMessage({kind: "hello", early: window.earlyFlag || null});
            window.Android.copyMessage("copied text", 2);
            </script>
            <iframe src="%1"></iframe></body></html>)")
                               .arg(otherOrigin("/sub.html"))
                               .toUtf8(),
                           "text/html");

        WebShell shell;
        shell.resize(400, 300);
        QList<WebScriptMessage> received;
        // Both kinds of message go into one list, so their order of arrival is checked along with
        // their content.
        shell.addScriptMessageHandler("bridge", [&](const WebScriptMessage &m) { received.append(m); });
        shell.addAndroidMethod("copyMessage", [&](const WebScriptMessage &m) { received.append(m); });
        // Registered before loading, since the page's own script reads the flag while the document
        // is still being parsed; a script run afterwards would leave `early` null.
        shell.addUserScript("window.earlyFlag = 'set at document creation';");

        QVERIFY(loadAndWait(shell, QUrl(page("/main.html"))));
        // Waiting for at least two and then demanding exactly two lets a stray third message show
        // up during the pause.
        QVERIFY(waitUntil([&] { return received.size() >= 2; }, 20000));
        // The subframe had its chance to post while the page loaded; give stray posts time.
        TestHelpers::drainMainQueue(1500);

        // Proves that the subframe was really fetched; otherwise the absence of its messages would
        // mean nothing.
        QVERIFY(!m_server->requestsTo("/sub.html").isEmpty());
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.at(0).kind, WebScriptMessage::Kind::messageHandler);
        QCOMPARE(received.at(0).name, QString("bridge"));
        QCOMPARE(received.at(0).body.toObject().value("kind").toString(), QString("hello"));
        QCOMPARE(received.at(0).body.toObject().value("early").toString(),
                 QString("set at document creation"));
        QCOMPARE(received.at(1).kind, WebScriptMessage::Kind::android);
        // A handler gets the posted value itself, while an Android method gets its arguments as an
        // array in call order, with their types kept: a string and a number.
        QCOMPARE(received.at(1).body.toArray(), QJsonArray({"copied text", 2}));

        // The application changes the page and reads the result back.
        QVariant result;
        bool done = false;
        // The value of the last expression is what comes back, here 42, after the assignment
        // before it has changed the page.
        shell.evaluateJavaScript("document.getElementById('t').textContent = 'after'; 6 * 7",
                                 [&](const QVariant &v) {
                                     result = v;
                                     done = true;
                                 });
        QVERIFY(waitUntil([&] { return done; }, 10000));
        QCOMPARE(result.toInt(), 42);
        // The flag is shared by both evaluations. Without the reset the second wait would end at
        // once and read the old result.
        done = false;
        shell.evaluateJavaScript("document.getElementById('t').textContent", [&](const QVariant &v) {
            result = v;
            done = true;
        });
        QVERIFY(waitUntil([&] { return done; }, 10000));
        QCOMPARE(result.toString(), QString("after"));
    }

    void unregisteredNamesAreNotOffered() {
        // The page reports what it can see by posting to the one handler that is registered, so
        // the probe itself depends on that handler working.
        m_server->replyRaw("/probe.html", 200, R"(<html><body><script>
            window.webkit.messageHandlers.bridge.postMessage({
              other: typeof window.webkit.messageHandlers.other,
              android: typeof window.Android
            });
            </script></body></html>)",
                           "text/html");
        WebShell shell;
        QJsonObject seen;
        shell.addScriptMessageHandler("bridge", [&](const WebScriptMessage &m) { seen = m.body.toObject(); });
        QVERIFY(loadAndWait(shell, QUrl(page("/probe.html"))));
        QVERIFY(waitUntil([&] { return !seen.isEmpty(); }, 20000));
        QCOMPARE(seen.value("other").toString(), QString("undefined"));
        // With no Android method registered, the page sees no Android object at all, rather than
        // an empty one.
        QCOMPARE(seen.value("android").toString(), QString("undefined"));
    }

    void navigationDeciderCanCancel() {
        m_server->replyRaw("/start.html", 200,
                           R"(<html><body><a id="go" href="/blocked.html">go</a></body></html>)",
                           "text/html");
        m_server->replyRaw("/blocked.html", 200, "<html><body>blocked</body></html>", "text/html");
        WebShell shell;
        QList<WebShell::NavigationAction> asked;
        // The decider records the request before answering, so the cancelled navigation is in the
        // list too.
        shell.setNavigationDecider([&](const WebShell::NavigationAction &a) {
            asked.append(a);
            return a.url.path() == "/blocked.html" ? WebShell::NavigationPolicy::cancel
                                                   : WebShell::NavigationPolicy::allow;
        });
        QVERIFY(loadAndWait(shell, QUrl(page("/start.html"))));
        shell.evaluateJavaScript("document.getElementById('go').click()");
        // The first entry is the start page and the second comes from the scripted click.
        QVERIFY(waitUntil([&] { return asked.size() >= 2; }, 10000));
        // Gives a navigation that was wrongly let through the time to reach the server before its
        // request list is checked.
        TestHelpers::drainMainQueue(300);
        QCOMPARE(asked.last().url.path(), QString("/blocked.html"));
        QVERIFY(asked.last().isMainFrame);
        QVERIFY(asked.last().type == WebShell::NavigationType::linkClicked);
        // Cancelling leaves the view on the page it was showing, and the target is not even
        // requested.
        QCOMPARE(shell.url().path(), QString("/start.html"));
        QVERIFY(m_server->requestsTo("/blocked.html").isEmpty());
    }

    void bridgeTakesOnlyTheMainFramesToken() {
        QStringList got;
        WebShellBridge bridge(
            "secret", [&](const QString &, const QString &name, const QString &) { got.append(name); });
        // The first argument must equal the token given to the bridge. A wrong one and an empty
        // one are dropped without a call, so only the third post arrives.
        bridge.post("guess", "webkit", "forged", "null");
        bridge.post("", "webkit", "empty", "null");
        bridge.post("secret", "webkit", "real", "null");
        QCOMPARE(got, QStringList({"real"}));
    }

    // A fatal end while the web engine runs (here qFatal) leaves its crash log, with the reason;
    // the engine's start leaves the crash handlers in place.
    void fatalEndAfterTheEngineStartedLeavesItsLog() {
        WebShell shell;
        bool loaded = false;
        connect(&shell, &WebShell::loadFinished, &shell, [&] { loaded = true; });
        shell.setHtml(QStringLiteral("<p>engine</p>"));
        // The engine has to be running before the handlers are checked, since its start is what
        // might have replaced them.
        QVERIFY(waitUntil([&] { return loaded; }, 30000));
        QVERIFY(CrashReporter::handlesFatalSignals());

        // The child inherits the signal handlers and the log folder, so it can crash in place of
        // the test process. Only the forking thread exists in it, so it must end here and not
        // return into the test run.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Zero limits keep the abort from leaving a core file.
            struct rlimit none {};
            ::setrlimit(RLIMIT_CORE, &none);
            // The child's own test log would read as this test's failure.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            // qFatal passes its message on and then aborts, which raises SIGABRT.
            qFatal("the page could not go on");
            ::_exit(0); // not reached
        }
        int status = 0;
        // WNOHANG makes waitpid return 0 while the child still runs, so the wait keeps its time
        // limit instead of blocking on a child that hangs.
        QVERIFY(waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
        // The child must still die from the signal after its log is written. A normal exit would
        // hide the crash from whoever waits for the process.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGABRT);
        const QDir folder(m_crashLogs.path());
        // The file name carries the child's process id, so logs of other processes are not
        // counted.
        const QStringList logs = folder.entryList({QStringLiteral("crash-*-%1.log").arg(child)}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        QFile f(folder.filePath(logs.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY2(text.contains("crashed: signal 6 (SIGABRT)\nreason: the page could not go on\nbacktrace:\n"),
                 text.constData());
    }

    // Root may run the web engine only with its sandbox off: switched off for root, and only then.
    void theSandboxIsOffOnlyForRoot() {
        // The variable may already be set by whoever runs the tests, so its value is kept and put
        // back at the end; the checks start with it unset.
        const bool wasSet = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
        const QByteArray before = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        const bool root = ::geteuid() == 0;
        // The return value says whether this call switched the sandbox off, which has to match
        // both the user and the variable.
        QCOMPARE(WebShell::prepareEngine(), root);
        QCOMPARE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), root);
        // For root the variable is now set, and for other users there is nothing to do, so a
        // second call reports no change.
        QVERIFY(!WebShell::prepareEngine()); // once
        if (wasSet)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", before);
        else
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    }

    void agreementPagesShowTheirDocuments() {
        WebViewVC agreement;
        Web1ViewVC policy;
        QCOMPARE(agreement.size(), QSize(500, 800));
        // The title is known only once the document has been read, so waiting for it also shows
        // that the right text was loaded into each view.
        QVERIFY(waitUntil([&] { return agreement.webView()->page()->title() == "用户协议"; }, 20000));
        QVERIFY(waitUntil([&] { return policy.webView()->page()->title() == "隐私政策"; }, 20000));
    }

    void foreignSchemesNeverLeaveTheView()
    {
        m_server->replyRaw("/mail.html", 200,
                           R"(<html><body><a id="m" href="mailto:someone@example.com">mail</a></body></html>)",
                           "text/html");
        UrlCatcher catcher;
        // From here on, anything that asks the desktop to open a mailto address reaches the
        // catcher's open slot, so an attempt is recorded and no mail program starts.
        QDesktopServices::setUrlHandler("mailto", &catcher, "open");
        WebShell shell;
        int asked = 0;
        shell.setNavigationDecider([&](const WebShell::NavigationAction &) {
            ++asked;
            return WebShell::NavigationPolicy::allow;
        });
        QVERIFY(loadAndWait(shell, QUrl(page("/mail.html"))));
        shell.evaluateJavaScript("document.getElementById('m').click()");
        // There is no event to wait for when nothing should happen, so the test gives a stray
        // opening a fixed time to appear.
        TestHelpers::drainMainQueue(1000);
        QVERIFY(catcher.urls.isEmpty());
        // The decider allows everything, yet the mailto link is not put to it: the count stays at
        // 1.
        QCOMPARE(asked, 1); // only the page itself
        QCOMPARE(shell.url().path(), QString("/mail.html"));
        // URL handlers are registered for the whole process, so this one is removed before the
        // next test.
        QDesktopServices::unsetUrlHandler("mailto");
    }

    void onlyWebAddressesOpenOutside_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.com/download" << true;
        QTest::newRow("http") << "http://example.com/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("mailto") << "mailto:someone@example.com" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "velqo://open" << false;
        // The right scheme is not enough: three slashes leave the host empty, and such an address
        // is refused.
        QTest::newRow("no host") << "https:///path" << false;
    }

    void onlyWebAddressesOpenOutside() {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        UrlCatcher catcher;
        // The schemes in the table are all caught, including the refused ones, so a wrong opening
        // is counted here instead of starting a program on the desktop.
        for (const char *scheme : {"http", "https", "file", "mailto", "velqo", "javascript"})
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        QCOMPARE(WebShell::openExternally(QUrl(url)), opens);
        // The return value alone could be wrong, so the number of addresses that really reached
        // the desktop service is checked as well.
        QCOMPARE(catcher.urls.size(), opens ? 1 : 0);
        for (const char *scheme : {"http", "https", "file", "mailto", "velqo", "javascript"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    void newWindowGoesToTheSystemBrowser() {
        m_server->replyRaw(
            "/popup.html", 200,
            R"(<html><body><a id="out" target="_blank" href="https://example.com/x">x</a></body></html>)",
            "text/html");
        UrlCatcher catcher;
        // Catching https keeps the click from starting a real browser and lets the test read the
        // address.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        WebShell shell;
        QVERIFY(loadAndWait(shell, QUrl(page("/popup.html"))));
        shell.evaluateJavaScript("document.getElementById('out').click()");
        QVERIFY(waitUntil([&] { return !catcher.urls.isEmpty(); }, 10000));
        QCOMPARE(catcher.urls.first(), QUrl("https://example.com/x"));
        // The link opens outside only; the view itself stays on the page that holds it.
        QCOMPARE(shell.url().path(), QString("/popup.html"));
        QDesktopServices::unsetUrlHandler("https");
    }
};

VELQO_TEST(TestWebShell)
#include "TestWebShell.moc"
