#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPalette>
#include <QScrollBar>
#include <QTest>

#include <memory>

#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "core/FNetworkTool.h"
#include "uikit/VQGlobalOptionManager.h"
#include "live/LiveLanguageRules.h"
#include "session/SubtitleTool.h"
#include "live/LiveRowTable.h"
#include "live/TranslateCell.h"
#include "live/TranslateOptionView.h"
#include "live/VQTranslatePagerVC.h"
#include "platform/notify/NotificationCenter.h"
#include "uikit/CurrentChannelView.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ImageView.h"
#include "uikit/LoadingView.h"

using TestHelpers::waitUntil;

namespace {
QJsonObject language(const QString &name, const QString &originalKey, const QString &translationKey) {
    return {{"firstLetters", name.left(1)},
            {"name", name},
            {"originalKey", originalKey},
            {"translationKey", translationKey}};
}
const QJsonArray kSources{language("简体中文", "zh-CN", "zh-Hans"), language("英语（美国）", "en-US", "en"),
                          language("日语", "ja-JP", "ja")};
const QJsonArray kTargets{language("日语", "ja-JP", "ja"), language("英语（美国）", "en-US", "en"),
                          language("简体中文", "zh-CN", "zh-Hans")};
} // namespace

// The live page's widgets without a session: languages, the option bar, the rows table and
// the display settings.
class TestLivePage : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<QWidget> window;
    VQTranslatePagerVC *page = nullptr;

    QList<int> listTypesAsked() const {
        QList<int> types;
        for (const auto &r : backend->requestsTo("/api/language/getlist"))
            types << r.query.queryItemValue("type").toInt();
        return types;
    }
    // The page in a window of its own, its language lists loaded.
    bool makePage() {
        window = std::make_unique<QWidget>();
        window->resize(900, 200);
        page = new VQTranslatePagerVC(window.get());
        window->show();
        return waitUntil([&] {
            return page->optionView()->sourceBtn()->count() == 3 &&
                   page->optionView()->targetBtn()->count() == 3;
        });
    }
    void checkRowsAsShown() {
        LiveRowTable *table = page->scrollView();
        const QImage shot = window->grab().toImage();
        const QRect area(table->viewport()->mapTo(window.get(), QPoint()), table->viewport()->size());
        // The text, left of the corner labels.
        const QRect rowsArea = area.intersected(QRect(0, 0, 400, window->height()));
        const auto light = [](const QColor &c) { return c.lightness() > 150; };
        const QRect ink = TestHelpers::inkRect(shot.copy(rowsArea), light).translated(rowsArea.topLeft());
        QVERIFY(!ink.isEmpty());
        QVERIFY2(ink.left() >= 20, qPrintable(QString("text starts %1 px from the window's edge").arg(ink.left())));
        // No stub of a row along the top edge, under the option bar.
        const QRect topEdge(rowsArea.left(), rowsArea.top(), rowsArea.width(), 3);
        QVERIFY2(TestHelpers::inkRect(shot.copy(topEdge), light).isEmpty(), "a row is cut under the option bar");
        for (int row = 0; row < table->rowCount(); ++row) {
            TranslateCell *cell = table->cellAt(row);
            if (cell && cell->isVisible())
                QVERIFY2(table->viewport()->rect().contains(cell->geometry()), qPrintable(QString::number(row)));
        }
        // The newest row is in sight, whole.
        TranslateCell *newest = table->cellAt(table->rowCount() - 1);
        QVERIFY(newest && newest->isVisible());
        QCOMPARE(newest->targetLab()->text(), QString("行 %1").arg(table->rowCount() - 1));
    }
    void addRows(int count) {
        for (int i = 0; i < count; ++i)
            page->applyTranslationResult(QString("line %1").arg(i), QString("行 %1").arg(i), true);
        TestHelpers::drainMainQueue(50);
    }

private Q_SLOTS:
    void init() {
        TestHelpers::resetUserDefaults();
        backend = std::make_unique<FakeBackend>();
        FNetworkTool::setBaseHost(backend->baseUrl());
        backend->setHandler("/api/language/getlist", [](const FakeBackend::Request &r) {
            const bool sources = r.query.queryItemValue("isOriginal") == "1";
            return FakeBackend::Reply{
                200,
                QJsonDocument(FakeBackend::envelope(true, "ok", sources ? kSources : kTargets)).toJson()};
        });
    }
    void cleanup() {
        window.reset();
        page = nullptr;
        backend.reset();
        VQGlobalOptionManager::shared().setFontSize(12);
        VQGlobalOptionManager::shared().setIsShowBilingual(2);
    }

    void languagesFollowTheTypeAndItsStoredChoice() {
        QVERIFY(makePage());
        QCOMPARE(listTypesAsked(), (QList<int>{8, 8}));
        // Type 0 with nothing stored: Chinese to English by name.
        QCOMPARE(page->leftModel->name + "→" + page->rightModel->name, QString("简体中文→英语（美国）"));
        QVERIFY(waitUntil([&] { return !page->tipView()->isVisible(); })); // the overlay goes after the lists

        // Type 1: its own list type and fallbacks; the type is remembered.
        page->optionView()->typeBtn()->setCurrentIndex(1);
        page->toSelct(1);
        // Both lists must have answered, not just been asked for.
        QVERIFY(waitUntil([&] {
            return listTypesAsked().size() == 4 && page->leftModel->name == "英语（美国）" &&
                   page->rightModel->name == "简体中文";
        }));
        QCOMPARE(listTypesAsked().mid(2), (QList<int>{4, 4}));
        QCOMPARE(Defaults::value(DefaultsKeys::tcTranslationType()), 1);

        // A choice is stored under the type's own key and wins over the fallback next time.
        page->toSelctRight(0);
        QCOMPARE(LiveLanguageRules::stored("rightTcSModel")->name, QString("日语"));
        QVERIFY(!LiveLanguageRules::stored("rightTcAIModel"));

        // A list answering an older request changes nothing.
        const QUuid stale = page->languageRequestID;
        page->reloadLanguageLists();
        FResult old;
        old.status = FResponseStatus::success;
        old.reply = FakeBackend::envelope(true, "ok", QJsonArray{language("德语", "de-DE", "de")});
        page->applyLanguageListReply(old, 1, stale);
        TestHelpers::drainMainQueue(100);
        QVERIFY(waitUntil([&] { return page->leftLanguages.size() == 3; }));
        QCOMPARE(page->rightModel->name, QString("日语"));
    }

    void theStoredTypeOpensThePage() {
        Defaults::set(DefaultsKeys::tcTranslationType(), 5);
        QVERIFY(makePage());
        QCOMPARE(page->translationType, 0);
        QCOMPARE(page->optionView()->typeBtn()->currentText(), QString("AI同传PRO"));
    }

    void swapExchangesAndStoresBothOrNothing() {
        QVERIFY(makePage());
        page->didSelectOption(2);
        QCOMPARE(page->leftModel->name + "→" + page->rightModel->name, QString("英语（美国）→简体中文"));
        QCOMPARE(page->optionView()->sourceBtn()->currentText(), QString("英语（美国）"));
        QCOMPARE(LiveLanguageRules::stored("leftTcAIModel")->name, QString("英语（美国）"));
        QCOMPARE(LiveLanguageRules::stored("rightTcAIModel")->name, QString("简体中文"));

        // A source the target list lacks cannot change sides: nothing changes.
        page->leftLanguages.append(LanguageListModel{"F", "法语", "fr-FR", "fr"});
        page->optionView()->sourceBtn()->addItem("法语");
        page->optionView()->sourceBtn()->setCurrentIndex(3);
        page->toSelctLeft(3);
        page->didSelectOption(2);
        QCOMPARE(page->leftModel->name + "→" + page->rightModel->name, QString("法语→简体中文"));
        QCOMPARE(LiveLanguageRules::stored("rightTcAIModel")->name, QString("简体中文"));
    }

    void optionBarReportsClicksAndFlipsThePin() {
        TranslateOptionView bar;
        QList<int> indexes;
        QList<bool> pins;
        bar.didSelectItem = [&](int i) { indexes << i; };
        bar.didSelectItem1 = [&](bool pinned) {
            pins << pinned;
            indexes << -1; // told before the index
        };
        QCOMPARE(bar.typeBtn()->currentText(), QString("AI同传PRO"));
        QCOMPARE(bar.timeLab()->text(), QString("0s"));
        for (ImageView *icon : {bar.headerImg(), bar.changeImg(), bar.settingImg(), bar.shareImg()})
            bar.didTap(TranslateOptionView::tagOf(icon));
        bar.didTap1();
        bar.didTap(TranslateOptionView::tagOf(bar.topImg()));
        QCOMPARE(bar.topImg()->imageName(), QString("translate_up1"));
        bar.didTap(9);
        QCOMPARE(bar.topImg()->imageName(), QString("translate_up"));
        QCOMPARE(indexes, (QList<int>{0, 2, 8, 10, 5, -1, 9, -1, 9}));
        QCOMPARE(pins, (QList<bool>{false, true}));
    }

    void pinTogglesTheWindowLevelAndItsTip() {
        QVERIFY(makePage());
        QVERIFY(waitUntil([&] { return page->isWindowOnTop(); })); // the overlay level at first
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        page->showPinHoverTip(true);
        QCOMPARE(page->tipLab()->text(), QString("取消置顶"));
        page->optionView()->didTap(9);
        QVERIFY(!page->isWindowOnTop());
        QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(page->tipLab()->text(), QString("置顶"));
        page->showPinHoverTip(true);
        QCOMPARE(page->tipLab()->text(), QString("置顶"));
        page->optionView()->didTap(9);
        QVERIFY(page->isWindowOnTop());
        QCOMPARE(page->tipLab()->text(), QString("取消置顶"));
    }

    // The lists never came (the backend failed) and nothing is stored: 开始 says why.
    void startWithoutLanguagesSaysWhy() {
        backend->replyRaw("/api/language/getlist", 500, "");
        window = std::make_unique<QWidget>();
        window->resize(900, 200);
        page = new VQTranslatePagerVC(window.get());
        window->show();
        QVERIFY(waitUntil([&] { return backend->requestsTo("/api/language/getlist").size() >= 2; }));
        TestHelpers::drainMainQueue(50);
        QCOMPARE(page->optionView()->sourceBtn()->count(), 0);
        page->didSelectOption(5);
        QCOMPARE(TestHelpers::tipShownOver(page), QString("请先选择语言"));
        QVERIFY(!page->isPlaying);
        QCOMPARE(page->optionView()->startBtn()->titleLab()->text(), QString("开始"));
    }

    void shareNeedsARunningSession() {
        QVERIFY(makePage());
        page->didSelectOption(10);
        QCOMPARE(SubtitleTool::shared().state(), SubtitleTool::State::idle);
        QVERIFY(!page->tip1Window()->isVisible());
    }

    // The share tip opens over the floating window, not in a corner of the screen.
    void shareTipOpensOverTheFloatingWindow() {
        QVERIFY(makePage());
        window->move(40, 300);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        page->isPlaying = true; // a running session, as share needs
        page->didSelectOption(10);
        QWidget *tip = page->tip1Window();
        QVERIFY(tip->isVisible());
        const QPoint offset = tip->frameGeometry().center() - window->frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QString("tip %1,%2 %3x%4 over %5,%6 %7x%8")
                                .arg(tip->x()).arg(tip->y()).arg(tip->width()).arg(tip->height())
                                .arg(window->x()).arg(window->y()).arg(window->width()).arg(window->height())));
        tip->hide();
        page->isPlaying = false;
    }

    // The type pop-up's text reads whole: nothing of it lies under its picture or its arrow.
    void typeTextReadsWholeBesideItsPictures() {
        TranslateOptionView bar;
        bar.resize(900, 50);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QWidget *box = bar.bgV1iew();
        const QList<ImageView *> pictures = box->findChildren<ImageView *>();
        QCOMPARE(pictures.size(), 2);
        for (int type = 0; type < bar.typeBtn()->count(); ++type) {
            bar.typeBtn()->setCurrentIndex(type);
            // The text alone, as drawn: the pictures hidden for the grab.
            for (ImageView *p : pictures)
                p->hide();
            const QImage text = box->grab().toImage();
            for (ImageView *p : pictures)
                p->show();
            int left = box->width(), right = -1;
            for (int x = 0; x < text.width(); ++x) {
                for (int y = 8; y < text.height() - 8; ++y) {
                    if (qGray(text.pixel(x, y)) < 160) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            const QString title = bar.typeBtn()->itemText(type);
            QVERIFY2(right > left, qPrintable(title));
            const int imageRight = pictures.at(0)->geometry().right();
            const int arrowLeft = pictures.at(1)->geometry().left();
            QVERIFY2(left > std::min(imageRight, arrowLeft) && right < std::max(imageRight, arrowLeft),
                     qPrintable(QString("%1: text %2..%3, pictures end %4, arrow at %5")
                                    .arg(title).arg(left).arg(right).arg(imageRight).arg(arrowLeft)));
            // All of it: the text's full width fits between them.
            QVERIFY2(QFontMetrics(bar.typeBtn()->font()).horizontalAdvance(title) <=
                         std::max(imageRight, arrowLeft) - std::min(imageRight, arrowLeft),
                     qPrintable(title));
        }
    }

    // The audio source and the clock read as two words on one line: apart, and the clock on
    // the source's baseline, as one line of the same text would draw them.
    // Switching the audio source between system sound and microphone moves nothing after it.
    void switchingTheSourceMovesNothing() {
        TranslateOptionView bar;
        bar.resize(900, 50);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const auto places = [&](const QString &source) {
            bar.equipmentLab()->setText(source);
            QCoreApplication::sendPostedEvents(); // the new text's layout request
            return QList<QRect>{bar.timeLab()->geometry(),
                                QRect(bar.sourceBtn()->mapTo(&bar, QPoint()), bar.sourceBtn()->size())};
        };
        const QList<QRect> system = places(QStringLiteral("系统声音"));
        const QList<QRect> microphone = places(QStringLiteral("麦克风声音"));
        QCOMPARE(microphone, system);
        QCOMPARE(places(QStringLiteral("系统声音")), system);
    }

    void clockStandsApartOnTheSourcesBaseline_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("clock");
        QTest::newRow("before the first tick") << "系统声音" << "0s";
        QTest::newRow("running, microphone") << "麦克风声音" << "00:01:05";
    }
    void clockStandsApartOnTheSourcesBaseline() {
        QFETCH(QString, source);
        QFETCH(QString, clock);
        // On the floating window's dark background, as the user sees the white labels.
        QWidget backdrop;
        backdrop.setAutoFillBackground(true);
        backdrop.setPalette(QPalette(Qt::black));
        backdrop.resize(900, 100);
        auto *bar = new TranslateOptionView(&backdrop);
        bar->resize(900, 50);
        bar->equipmentLab()->setText(source);
        bar->timeLab()->setText(clock);
        backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
        QCoreApplication::sendPostedEvents(); // the new texts' layout request
        const auto light = [](const QColor &c) { return c.lightness() > 128; };
        const QImage shown = backdrop.grab().toImage();
        const QRect sourceArea = bar->equipmentLab()->geometry();
        const QRect clockArea = bar->timeLab()->geometry();
        const QRect sourceInk = TestHelpers::inkRect(shown.copy(sourceArea), light).translated(sourceArea.topLeft());
        const QRect clockInk = TestHelpers::inkRect(shown.copy(clockArea), light).translated(clockArea.topLeft());
        QVERIFY(!sourceInk.isEmpty() && !clockInk.isEmpty());
        QVERIFY2(clockInk.left() - sourceInk.right() >= 5,
                 qPrintable(QString("source ends at %1, clock starts at %2").arg(sourceInk.right()).arg(clockInk.left())));

        // The same two texts as one line in one label: where the clock's foot lies against the
        // source's there.
        QLabel line(source + clock, &backdrop);
        line.setFont(bar->equipmentLab()->font());
        line.setPalette(bar->equipmentLab()->palette());
        line.adjustSize();
        line.move(0, 60); // below the bar
        line.show();
        const QImage lineShown = backdrop.grab(line.geometry()).toImage();
        const int sourceWidth = QFontMetrics(line.font()).horizontalAdvance(source);
        const QRect lineSource = TestHelpers::inkRect(lineShown.copy(0, 0, sourceWidth, lineShown.height()), light);
        const QRect lineClock = TestHelpers::inkRect(
            lineShown.copy(sourceWidth, 0, lineShown.width() - sourceWidth, lineShown.height()), light);
        QCOMPARE(sourceInk.bottom() - clockInk.bottom(), lineSource.bottom() - lineClock.bottom());
    }

    void collapsingTheBarHidesTheCornerLabels() {
        QVERIFY(makePage());
        NotificationCenter::defaultCenter().post("WRtokenAreaString", {{"message", "eastasia"}});
        QCOMPARE(page->tokenAreaLab()->text(), QString("eastasia"));
        NotificationCenter::defaultCenter().post("WRtokenAreaString", {{"message", 5}});
        QCOMPARE(page->tokenAreaLab()->text(), QString("eastasia"));
        QVERIFY(page->tokenAreaLab()->isVisible() && page->currentChannelView()->isVisible());

        page->toggleOptionBar();
        QVERIFY(page->optionView()->isHidden());
        QCOMPARE(page->openImg()->imageName(), QString("translate_right"));
        QCOMPARE(page->tipLab()->text(), QString("展开"));
        QVERIFY(!page->tokenAreaLab()->isVisible() && !page->versionLab()->isVisible() &&
                !page->currentChannelView()->isVisible());
        QCOMPARE(page->scrollView()->geometry().top(), 0); // the rows reach the top
        page->toggleOptionBar();
        QCOMPARE(page->openImg()->imageName(), QString("translate_left"));
        QCOMPARE(page->tipLab()->text(), QString("收起"));
        QVERIFY(page->tokenAreaLab()->isVisible());
    }

    void rowsFollowTheDisplaySettings() {
        QVERIFY(makePage());
        addRows(2);
        QVERIFY(page->rowCell(1));
        QCOMPARE(page->rowCell(1)->targetLab()->text(), QString("行 1"));
        VQGlobalOptionManager::shared().setFontSize(24);
        VQGlobalOptionManager::shared().setIsShowBilingual(0);
        page->scrollView()->verticalScrollBar()->setValue(0); // both rows in sight
        for (int row : {0, 1}) {
            TranslateCell *cell = page->rowCell(row);
            QVERIFY(cell->sourceLab()->isHidden() && !cell->targetLab()->isHidden());
            QCOMPARE(cell->targetLab()->font().pixelSize(), 24);
        }
        QCOMPARE(page->scrollView()->geometry().left(), 50); // the margin beside the bar, also after a display change
        VQGlobalOptionManager::shared().setIsShowBilingual(2);
        QVERIFY(!page->rowCell(0)->sourceLab()->isHidden());
    }

    void newRowsStayInSightUnlessScrolledAway() {
        QVERIFY(makePage());
        addRows(30);
        QScrollBar *bar = page->scrollView()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum()); // following the newest row
        QVERIFY(!page->scrollToBottomBtn()->isVisible());

        bar->setValue(0); // the user reads the first rows
        QVERIFY(page->scrollToBottomBtn()->isVisible());
        addRows(1);
        QCOMPARE(bar->value(), 0); // the same row stays in place
        QVERIFY(page->scrollToBottomBtn()->isVisible());

        page->scrollToBottom();
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(!page->scrollToBottomBtn()->isVisible());
    }

    // The rows as the floating window shows them, on its dark background: apart from the
    // window's left edge, whole under the option bar, the newest in sight; before and after a
    // display change.
    void rowsShowWholeAndApartFromTheEdge() {
        QVERIFY(makePage());
        window->setAutoFillBackground(true);
        window->setPalette(QPalette(QColor(40, 40, 40)));
        QVERIFY(waitUntil([&] { return !page->tipView()->isVisible(); }));
        addRows(5);
        checkRowsAsShown();
        if (QTest::currentTestFailed())
            return;
        VQGlobalOptionManager::shared().setFontSize(16);
        TestHelpers::drainMainQueue(400); // the display change lays the rows out twice
        checkRowsAsShown();
    }

    // The first tick turns "0s" into "00:00:01": nothing after the clock moves.
    void firstClockTickMovesNothing() {
        QVERIFY(makePage());
        TranslateOptionView *bar = page->optionView();
        QCOMPARE(bar->timeLab()->text(), QString("0s"));
        const auto places = [bar] {
            QList<QRect> rects;
            for (QWidget *w : {static_cast<QWidget *>(bar->sourceBtn()), static_cast<QWidget *>(bar->typeBtn()),
                               static_cast<QWidget *>(bar->startBtn()), static_cast<QWidget *>(bar->settingImg()),
                               static_cast<QWidget *>(bar->topImg())})
                rects << QRect(w->mapTo(bar, QPoint()), w->size());
            return rects;
        };
        const QList<QRect> before = places();
        const QImage startBefore = TestHelpers::shownArea(bar->startBtn());
        page->timeStr = 0;
        page->tickClock();
        QCoreApplication::sendPostedEvents(); // the new text's layout request
        QCOMPARE(bar->timeLab()->text(), QString("00:00:01"));
        QCOMPARE(places(), before);
        QCOMPARE(TestHelpers::shownArea(bar->startBtn()), startBefore);
        // The running time is drawn whole.
        QVERIFY(bar->timeLab()->width() >= bar->timeLab()->fontMetrics().horizontalAdvance("00:00:01"));
        QVERIFY(bar->timeLab()->geometry().right() < bar->startBtn()->mapTo(bar, QPoint()).x());
    }

    void clockCountsHoursMinutesAndSeconds() {
        QVERIFY(makePage());
        page->timeStr = 3660;
        page->tickClock();
        QCOMPARE(page->optionView()->timeLab()->text(), QString("01:01:01"));
    }
};

VELQO_TEST(TestLivePage)
#include "TestLivePage.moc"
