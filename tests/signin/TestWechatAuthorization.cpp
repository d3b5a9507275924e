// The WeChat authorisation page address, the redirect matching and the base-address check.
#include <QTest>

#include "signin/WechatAuthorization.h"
#include "signin/WechatLoginCoordinator.h"
#include "support/TestRegistry.h"

namespace {
// The redirect target is https://api.example.com/wx/callback, the state "S1".
const QString kAuthorizationPage = "https://open.weixin.qq.com/connect/qrconnect?appid=wx1"
                      "&redirect_uri=https%3A%2F%2Fapi.example.com%2Fwx%2Fcallback&response_type=code"
                      "&scope=snsapi_login&state=S1#wechat_redirect";
} // namespace

// Three parts are tested apart: reading the page address, recognising its redirect and taking the
// code from it, and checking the base address that requests are built on. Empty expected texts
// stand for a refusal or for no code.
class TestWechatAuthorization : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageAddress_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("callback"); // host (or scheme for a host-less target); "" = refused
        QTest::addColumn<QString>("state");
        const QString cb = "redirect_uri=https%3A%2F%2Fcb.example.com%2Fdone";
        QTest::newRow("usual") << kAuthorizationPage << "api.example.com" << "S1";
        QTest::newRow("blanks and line breaks around") << "  \n" + kAuthorizationPage + "\t " << "api.example.com" << "S1";
        // Plain http is accepted for the page itself; the redirect target still brings its own
        // scheme.
        QTest::newRow("plain http page") << "http://h.example/q?" + cb + "&state=a" << "cb.example.com" << "a";
        QTest::newRow("empty") << "  " << "" << "";
        // The raw blank inside the state makes the whole address invalid; only blanks around the
        // address are trimmed away.
        QTest::newRow("not an address") << "https://h.example/q?" + cb + "&state=a b" << "" << "";
        QTest::newRow("no redirect target") << "https://h.example/q?state=a" << "" << "";
        // A repeated target is refused even when both are equal, so there is no question of which
        // one counts.
        QTest::newRow("two redirect targets") << "https://h.example/q?" + cb + "&" + cb + "&state=a" << "" << "";
        QTest::newRow("redirect target without value") << "https://h.example/q?redirect_uri&state=a" << "" << "";
        QTest::newRow("user part") << "https://u@h.example/q?" + cb + "&state=a" << "" << "";
        QTest::newRow("user and password") << "https://u:p@h.example/q?" + cb + "&state=a" << "" << "";
        QTest::newRow("ftp page") << "ftp://h.example/q?" + cb + "&state=a" << "" << "";
        QTest::newRow("empty host") << "https:///q?" + cb + "&state=a" << "" << "";
        // The target decodes to velqo:/wx. A custom scheme may do without a host, so the scheme is
        // what the test compares.
        QTest::newRow("custom scheme target without host")
            << "https://h.example/q?redirect_uri=velqo%3A%2Fwx&state=a" << "velqo" << "a";
        // This decodes to http:/wx, the same shape as the row above, but http needs a host.
        QTest::newRow("http target without host") << "https://h.example/q?redirect_uri=http%3A%2Fwx&state=a" << ""
                                                  << "";
        QTest::newRow("target with user part")
            << "https://h.example/q?redirect_uri=https%3A%2F%2Fx%40cb.example.com%2F&state=a" << "" << "";
        QTest::newRow("target without scheme") << "https://h.example/q?redirect_uri=%2Fdone&state=a" << "" << "";
        QTest::newRow("two states") << "https://h.example/q?" + cb + "&state=a&state=b" << "" << "";
        // Without a state of its own no redirect could be told from a forged one.
        QTest::newRow("no state") << "https://h.example/q?" + cb << "" << "";
        QTest::newRow("state without value") << "https://h.example/q?" + cb + "&state" << "" << "";
        QTest::newRow("empty state") << "https://h.example/q?" + cb + "&state=" << "" << "";
        // Percent escapes are decoded but a plus sign stays a plus: a%2Bb+c gives a+b+c, not "a+b
        // c" as form decoding would.
        QTest::newRow("encoded state is decoded") << "https://h.example/q?" + cb + "&state=a%2Bb+c" << "cb.example.com"
                                                  << "a+b+c";
    }
    void pageAddress() {
        QFETCH(QString, text);
        QFETCH(QString, callback);
        QFETCH(QString, state);
        const auto a = WechatAuthorization::fromResultText(text);
        QCOMPARE(a.has_value(), !callback.isEmpty());
        if (!a)
            return;
        const UriComponents &c = a->callbackComponents;
        // Falls back to the scheme when there is no host, as with velqo:/wx.
        QCOMPARE(c.host ? *c.host : *c.scheme, callback);
        QCOMPARE(a->state, state);
        // Apart from the trimmed ends, the address must come through unchanged, including how its
        // parameters are escaped.
        QCOMPARE(a->url.toString(QUrl::FullyEncoded), text.trimmed());
    }

    // Matching and the code are separate answers: a redirect can match, so the attempt recognises
    // it, and still bring no usable code.
    void callbackMatching_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QString>("code"); // "" = no code
        const QString target = "https://api.example.com/wx/callback";
        QTest::newRow("exact") << target + "?code=C1&state=S1" << true << "C1";
        QTest::newRow("scheme and host in capitals") << "HTTPS://API.Example.COM/wx/callback?code=C1&state=S1" << true
                                                      << "C1";
        // Ports are compared by effect, so :443 on https equals no port at all.
        QTest::newRow("explicit default port") << "https://api.example.com:443/wx/callback?code=C1&state=S1" << true
                                               << "C1";
        QTest::newRow("other port") << "https://api.example.com:8443/wx/callback?code=C1&state=S1" << false << "";
        QTest::newRow("http instead of https") << "http://api.example.com/wx/callback?code=C1&state=S1" << false
                                               << "";
        // The effective port is 443 here as well, so the scheme needs its own comparison to refuse
        // this row.
        QTest::newRow("http on port 443") << "http://api.example.com:443/wx/callback?code=C1&state=S1"
                                                    << false << "";
        QTest::newRow("other host") << "https://api.example.com.evil.example/wx/callback?code=C1&state=S1" << false
                                    << "";
        QTest::newRow("path in capitals") << "https://api.example.com/WX/callback?code=C1&state=S1" << false << "";
        QTest::newRow("longer path") << target + "/x?code=C1&state=S1" << false << "";
        QTest::newRow("trailing slash") << target + "/?code=C1&state=S1" << false << "";
        // %62 is the letter b, so the decoded paths would be equal. Paths are compared as written,
        // without decoding.
        QTest::newRow("encoded path") << "https://api.example.com/wx/call%62ack?code=C1&state=S1" << false << "";
        QTest::newRow("user part") << "https://u@api.example.com/wx/callback?code=C1&state=S1" << false << "";
        QTest::newRow("other query and fragment") << target + "?lang=cn&code=C1&state=S1#top" << true << "C1";
        QTest::newRow("no query at all") << target << true << "";
        QTest::newRow("code with blanks is trimmed") << target + "?code=%20C1%20&state=S1" << true << "C1";
        QTest::newRow("two codes") << target + "?code=C1&code=C2&state=S1" << true << "";
        // Equal duplicates give no code either; the rule is exactly one code parameter, not one
        // distinct value.
        QTest::newRow("two equal codes") << target + "?code=C1&code=C1&state=S1" << true << "";
        QTest::newRow("empty code") << target + "?code=&state=S1" << true << "";
        QTest::newRow("code of blanks") << target + "?code=%20%20&state=S1" << true << "";
        QTest::newRow("code without value") << target + "?code&state=S1" << true << "";
        // Scheme, host, port and path decide the match. The state decides only whether a code is
        // handed out, and from here on it is absent, different or repeated.
        QTest::newRow("no state") << target + "?code=C1" << true << "";
        QTest::newRow("other state") << target + "?code=C1&state=S2" << true << "";
        QTest::newRow("state in other case") << target + "?code=C1&state=s1" << true << "";
        // The code is trimmed but the state is not: "S1 " with its decoded blank differs from
        // "S1".
        QTest::newRow("state with blank") << target + "?code=C1&state=S1%20" << true << "";
        QTest::newRow("two states") << target + "?code=C1&state=S1&state=S1" << true << "";
        QTest::newRow("state only in the fragment") << target + "?code=C1#state=S1" << true << "";
        // The page carries the redirect address in its query, yet its own host differs, so loading
        // it must not count as the redirect.
        QTest::newRow("the page itself") << kAuthorizationPage << false << "";
    }
    void callbackMatching() {
        QFETCH(QString, address);
        QFETCH(bool, matches);
        QFETCH(QString, code);
        const auto a = WechatAuthorization::parse(kAuthorizationPage);
        QVERIFY(a);
        QCOMPARE(a->matchesCallback(address), matches);
        QCOMPARE(a->extractCode(address).value_or(QString()), code);
        // The web view hands over addresses as the engine has them (a QUrl decodes escaped
        // unreserved characters, so that row cannot be told apart there).
        if (QByteArray(QTest::currentDataTag()) == "encoded path")
            return;
        // The QUrl overload has to agree with the text overload on the same address, so each
        // remaining row is run through both.
        const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
        QCOMPARE(a->extractCode(url).value_or(QString()), code);
    }

    void effectivePorts() {
        // Expects an address that split accepts, since the result is used directly; addresses that
        // split refuses are tested on their own below.
        const auto port = [](const QString &address) {
            return WechatAuthorization::effectivePort(*UriComponents::split(address));
        };
        QCOMPARE(port("http://h/"), std::optional<int>(80));
        QCOMPARE(port("HTTPS://h/"), std::optional<int>(443));
        QCOMPARE(port("https://h:8443/"), std::optional<int>(8443));
        // A scheme without a known default port gives no port rather than a guessed one.
        QCOMPARE(port("velqo:/wx"), std::nullopt);
        // A colon with nothing after it counts as no port, so the default applies.
        QCOMPARE(port("http://h:/"), std::optional<int>(80));
        // 70000 is above the highest port, 65535, and fails the whole split instead of falling
        // back to 80.
        QVERIFY(!UriComponents::split("http://h:70000/"));
        QVERIFY(!UriComponents::split("http://h:8a/"));
    }

    void baseAddressCheck_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("fixed"); // "" = refused
        QTest::newRow("usual") << "https://api.example.com" << "https://api.example.com";
        // Blanks go from both ends and every slash from the end, so a request path starting with a
        // slash can be appended directly.
        QTest::newRow("blanks and slashes") << " \thttp://127.0.0.1:8080// \n" << "http://127.0.0.1:8080";
        QTest::newRow("with a path") << "https://h.example/gateway/" << "https://h.example/gateway";
        // The address is checked but not rewritten: the scheme keeps its capitals.
        QTest::newRow("scheme in capitals") << "HTTPS://h.example" << "HTTPS://h.example";
        QTest::newRow("query") << "https://h.example?line=2" << "";
        // A bare question mark is refused too, because a path appended after it would become part
        // of the query. The empty fragment below is refused in the same way.
        QTest::newRow("empty query") << "https://h.example/?" << "";
        QTest::newRow("fragment") << "https://h.example#x" << "";
        QTest::newRow("empty fragment") << "https://h.example#" << "";
        QTest::newRow("user") << "https://u@h.example" << "";
        QTest::newRow("user and password") << "https://u:p@h.example" << "";
        QTest::newRow("other scheme") << "ftp://h.example" << "";
        QTest::newRow("no scheme") << "h.example" << "";
        QTest::newRow("no host") << "https://" << "";
        QTest::newRow("blank inside") << "https://h.example/a b" << "";
        QTest::newRow("nothing") << "" << "";
    }
    void baseAddressCheck() {
        QFETCH(QString, base);
        QFETCH(QString, fixed);
        QCOMPARE(WechatLoginCoordinator::checkedHost(base).value_or(QString()), fixed);
    }
};

VELQO_TEST(TestWechatAuthorization)
#include "TestWechatAuthorization.moc"
