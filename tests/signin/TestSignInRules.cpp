/*
 * Checks the decisions of the password sign-in that need no window or server: which empty field is
 * named, what the request body holds, how replies and support entries are read, and how captcha
 * page messages are sorted. The table tests come in pairs: Qt Test runs a function once per row of
 * its _data partner, and an empty expected text stands for no value. Captcha messages pass through
 * two classes, CaptchaMessage for kind and closing, then ChatCaptchaMessage for the ticket.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "core/ChatCaptchaMessage.h"
#include "signin/CaptchaMessage.h"
#include "signin/PasswordSignInRules.h"
#include "support/TestRegistry.h"

using Kind = CaptchaMessage::Kind;
// Test columns carry their values in QVariant, so the enum is made known to the meta type system
// before addColumn<Kind> uses it. The macro belongs at global scope, outside any namespace.
Q_DECLARE_METATYPE(CaptchaMessage::Kind)

class TestSignInRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyFieldsAreReportedAccountFirst_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("tip");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "请输入账号";
        QTest::newRow("account empty") << ""
                                       << "pw"
                                       << "请输入账号";
        QTest::newRow("password empty") << "user"
                                        << ""
                                        << "请输入密码";
        // A single space is not empty, so no tip is given: the fields are not trimmed before the
        // check.
        QTest::newRow("blank counts as text") << " "
                                              << " "
                                              << "";
        QTest::newRow("both filled") << "user"
                                     << "pw"
                                     << "";
    }
    void emptyFieldsAreReportedAccountFirst() {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, tip);
        // No tip is turned into an empty text here, which lets one column cover both the tip and
        // the accepted case.
        QCOMPARE(PasswordSignInRules::emptyFieldTip(account, password).value_or(QString()), tip);
    }

    // The blanks in " a " and "p w" have to arrive unchanged, since trimming either would alter
    // what the user typed. The comparison covers the whole object, so an extra key fails as well.
    void newLoginBodyIsTypeElevenWithTheTicket() {
        const QVariantMap body = PasswordSignInRules::newLoginBody(" a ", "p w", "ticket-1");
        const QJsonObject json = QJsonObject::fromVariantMap(body);
        QCOMPARE(json, (QJsonObject{{"type", 11},
                                    {"account", " a "},
                                    {"password", "p w"},
                                    {"osRegister", "mac-official"},
                                    {"validate", "ticket-1"}}));
        // Qt reports JSON numbers as double, so 11 passes and the text "11" would not.
        QVERIFY(json.value("type").isDouble());
    }

    void imageCodeNumIsShortestTextWithAPoint_data() {
        QTest::addColumn<double>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("integral") << 1700000000123.0 << "1700000000123.0";
        // Doubles of this size are 1/4096 apart, so the stored value is really
        // 1700000000123.4560546875. The shortest text that reads back as the same double stops at
        // .456.
        QTest::newRow("fraction") << 1700000000123.456 << "1700000000123.456";
        QTest::newRow("half") << 1700000000123.5 << "1700000000123.5";
    }
    void imageCodeNumIsShortestTextWithAPoint() {
        QFETCH(double, ms);
        QFETCH(QString, text);
        QCOMPARE(PasswordSignInRules::imageCodeNum(ms), text);
        // Reading the text back must give the identical double, which shows that shortening lost
        // nothing.
        QCOMPARE(PasswordSignInRules::imageCodeNum(ms).toDouble(), ms);
    }

    // The clock decides the value, so only the form is checked: thirteen digits, a point and at
    // least one digit after it. A whole millisecond still needs its ".0".
    void imageCodeNumNowHasThirteenDigitsAndAPoint() {
        const QString now = PasswordSignInRules::imageCodeNumNow();
        QVERIFY2(QRegularExpression("^\\d{13}\\.\\d+$").match(now).hasMatch(), qPrintable(now));
    }

    void tokenMustBeNonEmptyText_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("token");
        QTest::newRow("token") << QByteArray(R"({"result":{"token":"abc"}})") << "abc";
        QTest::newRow("empty") << QByteArray(R"({"result":{"token":""}})") << "";
        QTest::newRow("missing") << QByteArray(R"({"result":{}})") << "";
        QTest::newRow("no result") << QByteArray(R"({"isSucceed":"true"})") << "";
        // The number 12 is not converted to "12"; a token of another JSON type counts as none.
        QTest::newRow("number") << QByteArray(R"({"result":{"token":12}})") << "";
    }
    void tokenMustBeNonEmptyText() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, token);
        const auto got = PasswordSignInRules::tokenFromReply(QJsonDocument::fromJson(reply).object());
        // Presence is compared separately, because value_or alone would let a present but empty
        // token pass as no token.
        QCOMPARE(got.has_value(), !token.isEmpty());
        QCOMPARE(got.value_or(QString()), token);
    }

    void supportLinesNeedThreeEntries() {
        // Builds entries that differ only in their last field, the text being read; the other
        // fields hold the same filler.
        auto entries = [](const QStringList &values) {
            QList<ContactServiceModel> out;
            for (const QString &v : values)
                out.append(ContactServiceModel{0, {}, 0, false, {}, 2, v});
            return out;
        };
        // Two entries give no contact at all, not a partly filled one. With four, the first is the
        // email and the third the QR address, while the second and fourth are not looked at here.
        QVERIFY(!PasswordSignInRules::supportContact(entries({"a@x", "b"})));
        const auto c = PasswordSignInRules::supportContact(
            entries({"help@x.org", "wx", "http://127.0.0.1/qr.png", "d"}));
        QVERIFY(c);
        QCOMPARE(c->email, QString("help@x.org"));
        QCOMPARE(c->qrAddress, QString("http://127.0.0.1/qr.png"));
        QCOMPARE(PasswordSignInRules::supportEmailLine(c->email), QString("邮箱： help@x.org"));
    }

    // The page's messages and what the captcha view and its owner make of them.
    void captchaMessageTable_data() {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("ticket"); // "" = no sign-in

        const QJsonObject success{{"type", "success"}, {"data", QJsonObject{{"validate", "T1"}}}};
        const QString successText = QString::fromUtf8(QJsonDocument(success).toJson(QJsonDocument::Compact));
        QTest::newRow("success object") << QJsonValue(success) << Kind::Success << false << "T1";
        // The page may send its object as JSON text; it has to give the same kind and ticket as
        // the object itself.
        QTest::newRow("success as text") << QJsonValue(successText) << Kind::Success << false << "T1";
        QTest::newRow("captchaSuccess")
            << QJsonValue(QJsonObject{{"type", "captchaSuccess"}, {"data", QJsonObject{{"validate", "T1"}}}})
            << Kind::CaptchaSuccess << false << "";
        // The kind follows from the type alone. A success whose ticket is unusable remains a
        // success but yields no sign-in, as does the next row, where data is not an object.
        QTest::newRow("validate not text")
            << QJsonValue(QJsonObject{{"type", "success"}, {"data", QJsonObject{{"validate", 5}}}})
            << Kind::Success << false << "";
        QTest::newRow("data not object")
            << QJsonValue(QJsonObject{{"type", "success"}, {"data", "T1"}}) << Kind::Success << false << "";
        // A failed attempt leaves the view open, unlike the cancel and close rows below.
        QTest::newRow("failure") << QJsonValue(QJsonObject{{"type", "captchaFailure"}}) << Kind::Failure
                                 << false << "";
        QTest::newRow("cancel object")
            << QJsonValue(QJsonObject{{"type", "captchaCancel"}}) << Kind::Cancel << true << "";
        QTest::newRow("cancel as text")
            << QJsonValue(R"({"type":"captchaCancel"})") << Kind::Cancel << true << "";
        QTest::newRow("close text") << QJsonValue("close") << Kind::CloseText << true << "";
        QTest::newRow("captchaComplete text")
            << QJsonValue("captchaComplete") << Kind::CloseText << true << "";
        QTest::newRow("other text") << QJsonValue("hello") << Kind::OtherText << false << "";
        QTest::newRow("other type") << QJsonValue(QJsonObject{{"type", "x"}}) << Kind::OtherType << false
                                    << "";
        QTest::newRow("type not text")
            << QJsonValue(QJsonObject{{"type", 1}}) << Kind::Untyped << false << "";
        // An array is refused as a whole, even though its one element is a known word.
        QTest::newRow("array") << QJsonValue(QJsonArray{"success"}) << Kind::Unsupported << false << "";
        QTest::newRow("number") << QJsonValue(3) << Kind::Unsupported << false << "";
    }
    void captchaMessageTable() {
        QFETCH(QJsonValue, body);
        QFETCH(Kind, kind);
        QFETCH(bool, closes);
        QFETCH(QString, ticket);
        const CaptchaMessage m = CaptchaMessage::classify(body);
        QCOMPARE(m.kind(), kind);
        QCOMPARE(m.closes(), closes);
        // The ticket is read from the object that classify kept, so this also covers messages that
        // arrived as text.
        QCOMPARE(ChatCaptchaMessage::validateTicket(m.object()).value_or(QString()), ticket);
    }
};

VELQO_TEST(TestSignInRules)
#include "TestSignInRules.moc"
