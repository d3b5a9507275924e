/*
 * Checks that secrets are masked before JSON or URLs are logged. The data rows pair an input with
 * its expected output as JSON text, and one test function runs both through LogMask::mask, first
 * as a JSON value and then as a variant map, so the two overloads are held to the same rule. The
 * URL test does the same for query items. The expected texts write the mask as a star, which is
 * swapped for LogMask::masked() just before comparing.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "core/LogMask.h"
#include "support/TestRegistry.h"

namespace {
// Wraps the text in brackets because QJsonDocument takes an object or array at the top; the first
// element is then the value itself.
QJsonValue json(const char *text) {
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}
} // namespace

class TestLogMask : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void masksSecretsAtAnyDepth_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected"); // "*" stands for the mask
        QTest::newRow("sms code") << QByteArray(R"({"smsCode":"1234","mobile":"138"})")
                                  << QByteArray(R"({"smsCode":"*","mobile":"138"})");
        // The match is on part of the name and ignores case: "apiKey" and "KEYWORD" both contain
        // "key", while "isOriginal" and its number pass through.
        QTest::newRow("key names, any case") << QByteArray(R"({"apiKey":"k","KEYWORD":"w","isOriginal":1})")
                                             << QByteArray(R"({"apiKey":"*","KEYWORD":"*","isOriginal":1})");
        QTest::newRow("captcha ticket") << QByteArray(R"({"validate":"TICKET","type":1,"Validate2":"x"})")
                                        << QByteArray(R"({"validate":"*","type":1,"Validate2":"*"})");
        QTest::newRow("nested map") << QByteArray(R"({"result":{"svc":{"apiKey":"k","name":"n"}}})")
                                    << QByteArray(R"({"result":{"svc":{"apiKey":"*","name":"n"}}})");
        QTest::newRow("inside lists") << QByteArray(R"({"result":[{"token":"t"},[{"Password":"p"}]]})")
                                      << QByteArray(R"({"result":[{"token":"*"},[{"Password":"*"}]]})");
        // A secret name hides its whole value, so the map becomes one masked string and its
        // members are not visited.
        QTest::newRow("secret member holding a map")
            << QByteArray(R"({"tokens":{"a":"b"}})") << QByteArray(R"({"tokens":"*"})");
        QTest::newRow("header") << QByteArray(R"({"Authorization":"Bearer x","platform":"13"})")
                                << QByteArray(R"({"Authorization":"*","platform":"13"})");
        const auto compact = [](const QJsonObject &o) {
            return QJsonDocument(o).toJson(QJsonDocument::Compact);
        };
        // The secret sits in a string that is itself JSON. QJsonObject keeps its keys sorted, so
        // the masked inner text has one possible compact form to compare with. "[not json" begins
        // like an array but does not parse, and has to come back unchanged.
        const QString inner = QString::fromUtf8(compact({{"x", 1}, {"asr_key", "k"}}));
        const QString innerMasked = QString::fromUtf8(compact({{"x", 1}, {"asr_key", LogMask::masked()}}));
        QTest::newRow("JSON text holding a secret")
            << compact({{"result", inner}, {"note", "[not json"}})
            << compact({{"result", innerMasked}, {"note", "[not json"}});
    }
    void masksSecretsAtAnyDepth() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        expected.replace("\"*\"", "\"" + LogMask::masked().toUtf8() + "\"");
        QCOMPARE(LogMask::mask(json(input)), json(expected));
        // The same rule over the variant maps the client's parameters come in.
        const QVariantMap asMap = json(input).toObject().toVariantMap();
        QCOMPARE(QJsonValue(QJsonObject::fromVariantMap(LogMask::mask(asMap))), json(expected));
    }

    void masksQueryItems() {
        const QString masked =
            LogMask::maskUrl("https://h.example/api/x?code=12&from=zh&asr_key=s%20k&validate=T");
        QCOMPARE(masked, "https://h.example/api/x?code=" + LogMask::masked() + "&from=zh&asr_key=" +
                             LogMask::masked() + "&validate=" + LogMask::masked());
        // With no query there is nothing to mask, and no stray "?" may be added.
        QCOMPARE(LogMask::maskUrl("https://h.example/api/x"), QString("https://h.example/api/x"));
    }
};

VELQO_TEST(TestLogMask)
#include "TestLogMask.moc"
