/*
 * Checks the base page's defaults, its profile and contact loading, and the messages and status
 * for microphone access. Reply handling is tested directly with hand-built FResult values, while
 * the loading tests start real requests and pump the event loop for their callbacks. The stored
 * profile is shared state, so the defaults are reset before each test and the tests that need a
 * profile store one first. The microphone tests depend on PULSE_SERVER, which one of them changes
 * and puts back.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "core/UserBaseModel.h"
#include "platform/audio/MicrophonePermission.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/BaseViewController.h"
#include "uikit/ContactTipView.h"
#include "uikit/MicroManagement.h"

using TestHelpers::waitUntil;

// Qt Test runs the private slots in the order they are declared, and the functions above them
// serve as helpers.
class TestBasePage : public QObject {
    Q_OBJECT

    static FResult success(const QJsonValue &result) {
        FResult r;
        r.status = FResponseStatus::success;
        // The flag is the string "true", not a JSON boolean, and the payload under test goes into
        // "result".
        r.reply = QJsonObject{{"isSucceed", "true"}, {"message", ""}, {"result", result}};
        r.httpStatus = 200;
        return r;
    }

    // The starting profile: a test can tell from the nickname "old" whether a reply has replaced
    // it.
    static UserBaseModel someone() {
        UserBaseModel p;
        p.userId = "42";
        p.nickName = "old";
        return p;
    }

private Q_SLOTS:
    // Runs before every test function, so a profile stored by one test is not seen by the next.
    void init() { TestHelpers::resetUserDefaults(); }

    void pageDefaultsAndOneContactOverlay() {
        BaseViewController page;
        QCOMPARE(page.size(), QSize(900, 600));
        QCOMPARE(page.page, 1);
        QCOMPARE(page.pageAll, 1);
        QCOMPARE(page.pageSize, 100);
        QVERIFY(!page.isMore);
        ContactTipView *overlay = page.wexinView();
        // A second call must hand back the same overlay instead of stacking another on the page.
        QCOMPARE(page.wexinView(), overlay);
        QVERIFY(overlay->iconImg() && !overlay->iconImg()->hasImage());
        QCOMPARE(overlay->tip1Lab()->text(), QString("企业微信"));
    }

    void profileReplyIsStoredOnlyOnSuccess() {
        UserBaseModel::store(someone());
        QList<bool> outcomes;
        // Only the status is set: a failed request has to leave the stored profile alone, whatever
        // the reply holds.
        FResult failed;
        failed.status = FResponseStatus::unusual;
        BaseViewController::handleUserInfo(failed, [&](bool ok) { outcomes.append(ok); });
        QCOMPARE(UserBaseModel::stored()->nickName, QString("old"));

        // A reply without an id is no profile.
        BaseViewController::handleUserInfo(success(QJsonObject{{"nickName", "new"}}),
                                           [&](bool ok) { outcomes.append(ok); });
        QCOMPARE(UserBaseModel::stored()->nickName, QString("old"));

        // The id comes as a number here and must be stored as the text "42".
        BaseViewController::handleUserInfo(
            success(QJsonObject{{"id", 42}, {"nickName", "new"}, {"avatar", "a.png"}}),
            [&](bool ok) { outcomes.append(ok); });
        // One outcome per call, in call order. No events are processed in between, so
        // handleUserInfo() has to report before it returns.
        QCOMPARE(outcomes, QList<bool>({false, false, true}));
        QCOMPARE(UserBaseModel::stored()->nickName, QString("new"));
        QCOMPARE(UserBaseModel::stored()->userId, QString("42"));
        QCOMPARE(UserBaseModel::stored()->avatarAddress, QString("a.png"));
    }

    void refreshWithoutNetworkReportsFalse() {
        UserBaseModel::store(someone());
        BaseViewController page;
        // Empty until the callback runs, which keeps "not called yet" apart from a reported false.
        std::optional<bool> outcome;
        page.loadUserInfo([&](bool ok) { outcome = ok; });
        QVERIFY(waitUntil([&] { return outcome.has_value(); }));
        QCOMPARE(*outcome, false);
        // The whole profile is compared, so a failed refresh may not alter any field that the
        // comparison covers.
        QCOMPARE(*UserBaseModel::stored(), someone());
    }

    void closedPageGetsNoCallback() {
        // Created on the heap so that it can be deleted while both requests are still under way.
        auto *page = new BaseViewController;
        int calls = 0;
        page->loadUserInfo([&](bool) { ++calls; });
        page->loadContactService([&](bool, const QList<ContactServiceModel> &) { ++calls; });
        delete page;
        // A callback that must not come cannot be waited for, so late answers get a fixed 200 ms
        // to show up.
        TestHelpers::drainMainQueue(200);
        QCOMPARE(calls, 0);
    }

    void contactEntriesKeepType2InReplyOrder_data() {
        QTest::addColumn<QJsonValue>("result");
        QTest::addColumn<QStringList>("values");
        // "a" and "d" are dropped for their types. "b" and "c" stay in reply order: the type
        // counts whether sent as 2 or "2", and isPic does not exclude an entry.
        QTest::newRow("types 1, 2, 2, 3")
            << QJsonValue(QJsonArray{QJsonObject{{"type", 1}, {"value", "a"}},
                                     QJsonObject{{"type", 2}, {"value", "b"}},
                                     QJsonObject{{"type", "2"}, {"value", "c"}, {"isPic", true}},
                                     QJsonObject{{"type", 3}, {"value", "d"}}})
            << QStringList({"b", "c"});
        // The remaining rows are malformed results, which must give an empty list: an object
        // though its type is 2, a null value, and a list holding an empty object and a bare
        // number.
        QTest::newRow("object instead of list") << QJsonValue(QJsonObject{{"type", 2}}) << QStringList();
        QTest::newRow("missing") << QJsonValue() << QStringList();
        QTest::newRow("elements without members")
            << QJsonValue(QJsonArray{QJsonObject{}, 5}) << QStringList();
    }

    void contactEntriesKeepType2InReplyOrder() {
        QFETCH(QJsonValue, result);
        QFETCH(QStringList, values);
        QStringList got;
        for (const ContactServiceModel &m : ContactServiceModel::serviceEntries(result))
            got.append(m.value);
        QCOMPARE(got, values);
    }

    void microphoneMessages() {
        using S = MicrophonePermission::Status;
        QCOMPARE(MicroManagement::messageFor(S::notDetermined), std::optional<QString>("没有麦克风权限"));
        QCOMPARE(MicroManagement::messageFor(S::restricted), std::optional<QString>("没有授权麦克风"));
        QCOMPARE(MicroManagement::messageFor(S::denied), std::optional<QString>("没有授权"));
        // Authorized yields no message at all, which callers can tell from an empty text.
        QVERIFY(!MicroManagement::messageFor(S::authorized));
    }

    void microphoneWithoutSoundServerIsNotAuthorised() {
        // The environment belongs to the whole process, and the next test reads this variable, so
        // the value is kept for restoring.
        const QByteArray saved = qgetenv("PULSE_SERVER");
        // No socket exists at this path, so connecting fails and the status must be denied.
        qputenv("PULSE_SERVER", "unix:/nonexistent/velqo-no-pulse");
        QCOMPARE(MicrophonePermission::authorizationStatus(), MicrophonePermission::Status::denied);
        std::optional<bool> granted;
        MicrophonePermission::requestAccess([&](bool g) { granted = g; });
        // The answer may arrive later through the event loop, so the test waits for it before
        // reading the value.
        QVERIFY(waitUntil([&] { return granted.has_value(); }));
        QCOMPARE(*granted, false);
        if (saved.isEmpty())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", saved);
    }

    void microphoneWithTheTestSoundServerIsAuthorised() {
        // A run without a sound server is reported as skipped, not failed.
        if (qgetenv("PULSE_SERVER").isEmpty())
            QSKIP("no private sound server (scripts/test starts one)");
        QCOMPARE(MicrophonePermission::authorizationStatus(), MicrophonePermission::Status::authorized);
    }
};

// Registers the class during static initialisation, before main() goes through the registry;
// without this line its tests would not run.
VELQO_TEST(TestBasePage)
#include "TestBasePage.moc"
