/*
 * Drives the interview settings panel and the report sheet through their own widgets, then checks
 * what they store, show and send. The settings cases serve language lists from a FakeBackend and
 * read the results back from the combo boxes, Defaults and VQGlobalOptionManager. The report case
 * submits a stored answer and inspects the request body that reaches the backend. The base host,
 * the stored defaults and the page hooks are shared across the process, so each case points the
 * host at its own backend before it builds a widget.
 */
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "AIChatFixture.h"
#include "ai/AiInterviewSetView.h"
#include "ai/ReportView.h"
#include "ai/TagContainerView.h"
#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "core/FNetworkTool.h"
#include "uikit/PageHooks.h"
#include "uikit/VQGlobalOptionManager.h"
#include "uikit/HomeTipNoView.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/TipAlertView.h"

using TestHelpers::waitUntil;

namespace {
// Both keys carry the same code, so one entry can stand in either the recognition or the
// translation list.
QJsonObject language(const QString &name, const QString &code) {
    return {{"firstLetters", name.left(1)}, {"name", name}, {"originalKey", code}, {"translationKey", code}};
}

// One path serves both lists: isOriginal=1 gets the recognition list, and any other or absent
// value gets the translation list. The arrays are captured by value because callers pass
// temporaries, while the handler runs later.
void serveLanguages(FakeBackend &backend, const QJsonArray &recognize, const QJsonArray &translate) {
    backend.setHandler("/api/language/getlist", [recognize, translate](const FakeBackend::Request &r) {
        const bool original = r.query.queryItemValue("isOriginal") == "1";
        return FakeBackend::Reply{
            200, QJsonDocument(FakeBackend::envelope(true, "ok", original ? recognize : translate)).toJson()};
    });
}
} // namespace

class TestAIPanels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so choices stored by one case
    // are not the starting values of the next.
    void init() { TestHelpers::resetUserDefaults(); }

    void interviewSettingsFirstStart() {
        FakeBackend backend;
        FNetworkTool::setBaseHost(backend.baseUrl());
        serveLanguages(backend, {language("日语", "ja-JP"), language("英语（美国）", "en-US")},
                       {language("韩语", "ko-KR")});
        AiInterviewSetView panel;
        QCOMPARE(panel.deviceBtn()->currentText(), QStringLiteral("麦克风"));
        QVERIFY(VQGlobalOptionManager::shared().isMicRelay());
        QCOMPARE(panel.autoAnswerBtn()->currentText(), QStringLiteral("启用"));
        QCOMPARE(panel.translateSwitchBtn()->currentText(), QStringLiteral("是"));
        QVERIFY(!panel.translateLanguageLab()->isHidden());
        // The lists come by request after the panel is built, so the language checks below must
        // wait until both boxes are filled.
        QVERIFY(waitUntil([&] {
            return panel.recognizeLanguageBtn()->count() == 2 && panel.translateLanguageBtn()->count() == 1;
        }));
        // The fallback names, or the first language when a list lacks it; both stored.
        QCOMPARE(panel.recognizeLanguageBtn()->currentText(), QStringLiteral("英语（美国）"));
        QCOMPARE(panel.translateLanguageBtn()->currentText(), QStringLiteral("韩语"));
        QCOMPARE(Defaults::get(LanguageListModel::key("aiInterviewRecognizeLanguage"))->name,
                 QStringLiteral("英语（美国）"));
        QCOMPARE(Defaults::get(LanguageListModel::key("aiInterviewTranslateLanguage"))->name,
                 QStringLiteral("韩语"));
    }

    void interviewSettingsChoicesAreStored() {
        FakeBackend backend;
        FNetworkTool::setBaseHost(backend.baseUrl());
        serveLanguages(backend, {language("英语（美国）", "en-US")}, {language("简体中文", "zh-CN")});
        QWidget host;
        host.resize(1000, 600);
        // Declared after host and so destroyed before it: a QWidget deletes its remaining
        // children, which must not happen to a panel on the stack.
        AiInterviewSetView panel;
        panel.attach(&host);
        host.show();
        // Setting the index from code does not emit QComboBox::activated, which Qt keeps for a
        // user's choice, so the case calls each change handler itself.
        panel.translateSwitchBtn()->setCurrentIndex(1);
        panel.translateSwitchChanged();
        QVERIFY(panel.translateLanguageLab()->isHidden() && panel.translateLanguageBtn()->isHidden());
        panel.autoAnswerBtn()->setCurrentIndex(1);
        panel.autoAnswerChanged();
        panel.deviceBtn()->setCurrentIndex(0);
        panel.deviceChanged();
        QCOMPARE(Defaults::value(DefaultsKeys::aiInterViewAudioType()), 0);
        QVERIFY(!VQGlobalOptionManager::shared().isMicRelay());
        const auto stored = Defaults::get(AIInterviewModel::key());
        QVERIFY(stored);
        QCOMPARE(stored->modelType, 1);
        QCOMPARE(stored->antoAnswerType, 1);

        int starts = 0;
        panel.startBlock = [&] { ++starts; };
        QTest::mouseClick(panel.startBtn(), Qt::LeftButton, {}, panel.startBtn()->rect().center());
        QCOMPARE(starts, 1);
        QVERIFY(panel.parentWidget() == nullptr); // the panel closed

        // A second panel opens with the stored choices.
        AiInterviewSetView again;
        QCOMPARE(again.autoAnswerBtn()->currentText(), QStringLiteral("不启用"));
        QCOMPARE(again.deviceBtn()->currentText(), QStringLiteral("系统"));
        QVERIFY(again.translateLanguageBtn()->isHidden());
    }

    // Each refused row lacks just one of the two inputs, so its beep can be traced to that input.
    void reportSubmit_data() {
        QTest::addColumn<bool>("chooseTag");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("sent");
        QTest::newRow("tag and reason") << true << QStringLiteral("答非所问") << true;
        QTest::newRow("no tag beeps") << false << QStringLiteral("x") << false;
        QTest::newRow("empty reason beeps") << true << QString() << false;
    }
    void reportSubmit() {
        QFETCH(bool, chooseTag);
        QFETCH(QString, reason);
        QFETCH(bool, sent);
        AIChatFixture f;
        FakeBackend backend;
        FNetworkTool::setBaseHost(backend.baseUrl());
        backend.replySuccess("/api/Ai/Tipoff");
        const qint64 id = f.insertTurn(1, "q", "it's\r\nfine");
        QWidget host;
        host.resize(320, 550);
        PageHooks::shared().mainContentView = [&host] { return &host; };
        int beeps = 0;
        ReportView::setBeepForTesting([&] { ++beeps; });
        auto *sheet = new ReportView(f.store.get());
        sheet->reportDbId = id;
        sheet->show(&host);
        host.show();
        // Turns null once the sheet is destroyed, which is how the accepted row sees that the
        // sheet has closed.
        QPointer<ReportView> guard(sheet);
        const QList<QPushButton *> tags = sheet->tagContainerView()->buttons();
        QCOMPARE(tags.size(), 7);
        if (chooseTag) {
            // Two tags are clicked in turn to show that the later choice replaces the earlier one.
            QTest::mouseClick(tags[1], Qt::LeftButton);
            QTest::mouseClick(tags[6], Qt::LeftButton);
            QCOMPARE(sheet->selectedTag().value_or(QString()), QStringLiteral("其他"));
        }
        QVERIFY(sheet->placeholderLabel()->isVisible());
        sheet->textView()->setPlainText(reason);
        QCOMPARE(sheet->placeholderLabel()->isVisible(), reason.isEmpty());
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        if (!sent) {
            QCOMPARE(beeps, 1);
            // Gives a request sent by mistake time to arrive; checking at once would pass too
            // early.
            TestHelpers::drainMainQueue(100);
            QVERIFY(backend.requests().isEmpty());
        } else {
            QVERIFY(waitUntil([&] { return guard.isNull(); }));
            const QJsonObject body = backend.requestsTo("/api/Ai/Tipoff").value(0).json();
            // The quote gains a backslash, and the CR LF pair becomes a backslash and the letter
            // n, not a real line break.
            QCOMPARE(body.value("content").toString(), QStringLiteral("it\\'s\\nfine"));
            QCOMPARE(body.value("label").toString(), QStringLiteral("其他"));
            QCOMPARE(body.value("description").toString(), reason);
            QVERIFY(waitUntil([&] {
                auto *tip = host.findChild<HomeTipNoView *>();
                return tip && tip->isVisible() && tip->tipLab()->text() == QStringLiteral("举报成功");
            }));
        }
        // Removes the sheet a refused row leaves open; after an accepted row the pointer is null
        // and delete does nothing.
        delete guard.data();
        ReportView::setBeepForTesting({});
        PageHooks::shared().mainContentView = nullptr;
    }
};

VELQO_TEST(TestAIPanels)
#include "TestAIPanels.moc"
