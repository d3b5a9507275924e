/*
 * Drives the session detail dialog, its share chooser and the plain history list as a user would,
 * with clicks on real widgets inside a 900 × 600 container. Sound comes from a five-second
 * recording made once in the shared RecordingTool, whose audio devices live in memory, so playback
 * moves only when a test calls listen. The dialog learns of that progress in onUpdate, which the
 * tests call themselves instead of waiting for its timer. As the tool and its player are shared by
 * all dialogs, cleanup drops the player and the open overlays after each test.
 */
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "historyui/HistoryListCell.h"
#include "historyui/HistoryMainVC.h"
#include "historyui/HistoryTranslateCell.h"
#include "history/MemoryAudioDevices.h"
#include "historyui/PalyView.h"
#include "history/RecordingTool.h"
#include "historyui/RowListView.h"
#include "history/SavedSessionList.h"
#include "historyui/SubtitleDetailAlertShareView.h"
#include "historyui/SubtitleDetailAlertView.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {

// Each result is its source in capitals, so a cell that mixes up the two texts, or shows the wrong
// row, is noticed.
VQHistoryListModel sessionWithRows(const QString &fileName) {
    VQHistoryListModel e;
    e.fileName = fileName;
    e.title = QStringLiteral("同声传译");
    for (const char *text : {"first", "second"}) {
        VQTranslationHistoryDetailsModel r = VQTranslationHistoryDetailsModel::makeDefault();
        r.sourceText = QString::fromLatin1(text);
        r.resultText = QString::fromLatin1(text).toUpper();
        e.models.append(r);
    }
    return e;
}

// A click where the window system delivers it: to the topmost child under pos.
void clickAt(QWidget *w, QPoint pos) {
    // childAt gives null where no child covers the point, and the click then goes to w itself,
    // such as the dimmed area of an overlay.
    QWidget *target = w->childAt(pos);
    if (!target)
        target = w;
    // The position must be converted to the target's own coordinates, since pos is measured from
    // the corner of w.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(w, pos));
    QCoreApplication::processEvents();
}

} // namespace

class TestSessionDetailDialog : public QObject {
    Q_OBJECT
    QWidget m_container;
    // The memory behind the shared tool's devices: tests advance playback with listen and count
    // starts with plays.
    std::shared_ptr<MemoryAudio> m_audio;

    // Hands over the session and its rows before reloadData, so the list has its rows by the time
    // the dialog is attached. The dialog becomes a child of the container, where cleanup finds it.
    SubtitleDetailAlertView *openDialog(const VQHistoryListModel &session) {
        auto *d = new SubtitleDetailAlertView;
        d->model = session;
        d->dataArr = session.models;
        d->reloadData();
        d->attach(&m_container);
        return d;
    }

private Q_SLOTS:
    void initTestCase() {
        m_container.resize(900, 600);
        m_container.show();
        // Runs once, before the first test. The devices must be replaced before recording starts,
        // or the shared tool would turn to its usual ones.
        m_audio = useMemoryAudio(RecordingTool::shared());
        RecordingTool::shared().startRecording("1718000005");
        // 44100 frames × 2 channels × 5 s gives 441000 samples.
        QVector<qint16> fiveSeconds(44100 * 2 * 5, 100);
        m_audio->feed(fiveSeconds);
        RecordingTool::shared().stopRecording();
    }
    void cleanup() {
        RecordingTool::shared().player.reset();
        // Only direct children are taken: deleting an overlay deletes its own children, so a
        // recursive search could list a widget twice.
        qDeleteAll(m_container.findChildren<OverlayView *>(Qt::FindDirectChildrenOnly));
    }

    void showsTheRowsAndCoversItsContainer() {
        SubtitleDetailAlertView *d = openDialog(sessionWithRows("1718000005"));
        QCOMPARE(d->geometry(), m_container.rect());
        QCOMPARE(d->bgView()->size(), QSize(600, 400));
        // The rows keep a margin from the panel's left and top edges.
        QCOMPARE(d->mTableView()->geometry().topLeft(), QPoint(20, 20));
        QCOMPARE(d->mTableView()->rowCount(), 2);
        auto *cell = qobject_cast<HistoryTranslateCell *>(d->mTableView()->cellAt(1));
        QVERIFY(cell);
        QCOMPARE(cell->targetLab()->text(), QString("SECOND"));
        // Before anything has been played the times read "0:00"; once playback has started they
        // have two digits for the minutes.
        QCOMPARE(d->playView()->timeLab()->text(), QString("0:00"));
        QCOMPARE(d->playView()->timeAllLab()->text(), QString("0:00"));
    }

    void playPauseResumeAndRunToTheEnd() {
        SubtitleDetailAlertView *d = openDialog(sessionWithRows("1718000005"));
        RecordingTool &tool = RecordingTool::shared();
        d->playView()->palyImg()->click();
        QVERIFY(tool.player && d->isPalying);
        QVERIFY(d->playView()->showsPlaying());
        QCOMPARE(d->playView()->timeAllLab()->text(), QString("00:05"));
        QVERIFY(d->timer() && d->timer()->isActive());

        m_audio->listen(44100 * 3);
        // Called by hand so that the labels follow at once and the result does not depend on when
        // the timer fires.
        d->onUpdate();
        QCOMPARE(d->playView()->timeLab()->text(), QString("00:03"));
        // 3 s of 5 s.
        QCOMPARE(d->playView()->progress(), 0.6);

        d->playView()->palyImg()->click(); // pause: the player keeps its place
        QVERIFY(!d->playView()->showsPlaying());
        QVERIFY(!d->timer()->isActive());
        QVERIFY(tool.player && !tool.player->isPlaying());
        d->playView()->palyImg()->click(); // resume
        // Still one start: the second click resumes the paused player rather than opening the
        // sound again.
        QCOMPARE(m_audio->plays, 1);
        m_audio->listen(44100);
        d->onUpdate();
        QCOMPARE(d->playView()->timeLab()->text(), QString("00:04"));

        // Only one second is left, so asking for ten takes the player past its end.
        m_audio->listen(44100 * 10); // to the end
        d->onUpdate();
        QVERIFY(!d->playView()->showsPlaying());
        QVERIFY(d->isEndPlaying && !d->isPalying);
        // The player rewinds itself at the end, so the elapsed time and the progress return to
        // zero while the total length stays.
        QCOMPARE(d->playView()->timeLab()->text(), QString("00:00"));
        QCOMPARE(d->playView()->progress(), 0.0);
        QCOMPARE(d->playView()->timeAllLab()->text(), QString("00:05"));
        // The player outlives the end of the sound, so the next click can start it again from the
        // beginning.
        QVERIFY(tool.player);

        d->playView()->palyImg()->click(); // from the beginning
        QVERIFY(d->playView()->showsPlaying());
        QCOMPARE(m_audio->plays, 2);
    }

    void closingStopsPlaybackAndANewDialogStartsAfresh() {
        // A QPointer, because closing destroys the dialog and the test has to see that happen.
        QPointer<SubtitleDetailAlertView> d = openDialog(sessionWithRows("1718000005"));
        d->playView()->palyImg()->click();
        QVERIFY(RecordingTool::shared().player);
        clickAt(d, QPoint(5, 5)); // the dimmed area
        QVERIFY(!RecordingTool::shared().player);
        // The dialog may be destroyed only when the event loop runs again, hence the waiting form
        // of the check.
        QTRY_VERIFY(!d);

        // Playback started without a dialog: opening one must silence it, or its buttons and times
        // would not match what is heard.
        RecordingTool::shared().play("1718000005", "caf");
        QVERIFY(RecordingTool::shared().player);
        SubtitleDetailAlertView *again = openDialog(sessionWithRows("1718000005"));
        QVERIFY(!RecordingTool::shared().player);
        QCOMPARE(again->playView()->timeLab()->text(), QString("0:00"));
    }

    void withoutARecordingNothingPlays() {
        SubtitleDetailAlertView *d = openDialog(sessionWithRows("no-such-recording"));
        d->playView()->palyImg()->click();
        QVERIFY(!RecordingTool::shared().player);
        QVERIFY(!d->isPalying);
        QVERIFY(!d->playView()->showsPlaying());

        // Neither model nor rows are set, so the play button has no recording name to work with.
        auto *empty = new SubtitleDetailAlertView; // no model
        empty->attach(&m_container);
        empty->playView()->palyImg()->click();
        QVERIFY(!empty->isPalying);
    }

    void shareIconAndClicksOnThePanel() {
        QPointer<SubtitleDetailAlertView> d = openDialog(sessionWithRows("1718000005"));
        QList<int> reported;
        d->didSelectItem = [&](int v) { reported << v; };
        d->iconImg()->click();
        // One click is one report, and the value is 1.
        QCOMPARE(reported, QList<int>{1});
        // The opposite of the click at (5, 5) above: inside the panel it must not fall through to
        // the area that closes the dialog.
        clickAt(d, d->bgView()->geometry().center()); // inside the panel: stays open
        clickAt(d->mTableView()->cellAt(0), QPoint(3, 3));
        QCoreApplication::processEvents();
        QVERIFY(d && d->isVisible());
    }

    void chooserReportsTheChoice() {
        QList<int> reported;
        auto *chooser = new SubtitleDetailAlertShareView;
        chooser->didSelectItem = [&](int v) { reported << v; };
        chooser->attach(&m_container);
        // Alone, it keeps the designed place: right edge 80 inside, centre 50 above the middle;
        // at least 120 × 100 and large enough for the title and both items, none of them cut.
        const QRect panel = chooser->bgView()->geometry();
        QCOMPARE(panel.right() + 1, 900 - 80);
        // The term with % 2 makes up for QRect::center() rounding down. A panel 100 high spans
        // rows 200 to 299 and has its centre at 249; one 101 high spans 200 to 300 and has it at
        // 250.
        QCOMPARE(panel.center().y(), 300 - 50 - 1 + panel.height() % 2);
        QVERIFY(panel.width() >= 120 && panel.height() >= 100);
        for (QWidget *part : QList<QWidget *>{chooser->titleLab(), chooser->selectLab(), chooser->select1Lab()}) {
            // The position of each part is relative to the panel, so it is compared with the
            // panel's rect() and not with its geometry().
            QVERIFY2(chooser->bgView()->rect().contains(part->geometry()), qPrintable(part->objectName()));
            QVERIFY(part->height() >= part->sizeHint().height() && part->width() >= part->sizeHint().width());
        }
        chooser->select1Lab()->click();
        chooser->selectLab()->click();
        // The values belong to the buttons and not to the order of the clicks: select1Lab gives 2
        // and selectLab gives 1.
        QCOMPARE(reported, (QList<int>{2, 1}));
        QPointer<SubtitleDetailAlertShareView> guard = chooser;
        clickAt(chooser, QPoint(5, 5));
        QTRY_VERIFY(!guard);
        // Closing by a click outside is no choice and must not be reported as one.
        QCOMPARE(reported.size(), 2);
    }

    void plainListNumbersNewestFirst() {
        // This class has no init that resets the defaults, so the list starts from a clean state
        // here.
        TestHelpers::resetUserDefaults();
        VQHistoryListModel a, b, c;
        a.timeStr = 100, a.title = "a", a.index = 9;
        b.timeStr = 300, b.title = "会议", b.time = "2024-05-02 08:00:00";
        c.timeStr = 200, c.title = "c";
        SavedSessionList::write({a, b, c});
        HistoryMainVC page;
        page.show();
        QCOMPARE(page.mTableView()->rowCount(), 3);
        const auto title = [&](int row) {
            // The casts are unchecked: they hold only as long as this page's rows are
            // HistoryListCell objects.
            return static_cast<HistoryListCell *>(page.mTableView()->cellAt(row))->titleLab()->text();
        };
        // The number is the position after sorting by timeStr, newest first: 300 comes before 200
        // and 100, although the list was stored as a, b, c.
        QCOMPARE(title(0), QString("1.会议"));
        QCOMPARE(title(1), QString("2.c"));
        QCOMPARE(title(2), QString("3.a"));
        QCOMPARE(static_cast<HistoryListCell *>(page.mTableView()->cellAt(0))->timeLab()->text(),
                 QString("2024-05-02 08:00:00"));
        // Sorting and numbering are for display only: a is still first in the store and keeps the
        // index 9 it was given.
        QCOMPARE(SavedSessionList::read().first().index, qint64(9)); // the stored list is unchanged
        SavedSessionList::write({});
        page.reloadList();
        QCOMPARE(page.mTableView()->rowCount(), 0);
    }
};

VELQO_TEST(TestSessionDetailDialog)
#include "TestSessionDetailDialog.moc"
