/*
 * Drives the history panel, the export table and the export page as real widgets in one shown
 * window, clicking their buttons and reading back labels, dialogs, the clipboard and written
 * files. Data goes into two stores, the saved-session list and the shared session database, and a
 * view has to be opened or reloaded before it shows them. A stub stands in for the save panel and
 * answers at once, so an export runs within the click that asks for it. Alerts, tips, the database
 * and the window outlive a single test, which is why init() empties what it can and tests dismiss
 * the alerts they raise.
 */
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "historyui/ExportSavePanel.h"
#include "history/GRDBDataManager.h"
#include "historyui/HistoryView.h"
#include "uikit/EmptyListNote.h"
#include "historyui/RowListView.h"
#include "history/SavedSessionList.h"
#include "historyui/SubtitleDetailAlertShareView.h"
#include "historyui/SubtitleDetailAlertView.h"
#include "historyui/SubtitleExportCell.h"
#include "historyui/SubtitleExportVC.h"
#include "historyui/SubtitleExportView.h"
#include "uikit/CustomSuccessTipView.h"
#include "uikit/CustomTipView.h"
#include "uikit/HomeTipNoView.h"
#include "uikit/SettingSelectBtnView.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/TipAlertView.h"
#include "uikit/TipTool.h"

namespace {

// Builds a session with exactly one line, so its text export is "12:00\nA\nB". The title ends in
// the file name, which lets a table row be traced to its session. The time text is the same unless
// given, so tests that depend on it pass their own.
VQHistoryListModel saved(const QString &fileName, double timeStr,
                         const QString &time = "2024-06-10 12:00:00") {
    VQHistoryListModel e;
    e.fileName = fileName;
    e.timeStr = timeStr;
    e.time = time;
    e.title = "同声传译-" + fileName;
    VQTranslationHistoryDetailsModel row = VQTranslationHistoryDetailsModel::makeDefault();
    row.time = "12:00", row.sourceText = "A", row.resultText = "B";
    e.models = {row};
    return e;
}

// Database counterpart of saved(). The time text is fixed, so only timeStr can order two of these
// records.
HistoryRecord record(const QString &fileName, double timeStr) {
    HistoryRecord r;
    r.title = "会议翻译";
    r.fileName = fileName;
    r.timeStr = timeStr;
    r.time = "2024-06-10 12:01:40";
    r.type = 22;
    return r;
}

// Reduces a list to its file names, so that one comparison checks order, content and length
// together.
QStringList fileNames(const QList<VQHistoryListModel> &list) {
    QStringList out;
    for (const auto &e : list)
        out << e.fileName;
    return out;
}

// Null when the row has no cell of this type. Callers use the result unchecked, so the table must
// have been loaded with more than i rows.
SubtitleExportCell *row(SubtitleExportView *table, int i) {
    return qobject_cast<SubtitleExportCell *>(table->mTableView()->cellAt(i));
}

// Sends a real mouse click to the widget's centre, which works for labels as well as buttons, then
// handles pending events so the caller sees their effects.
void click(QWidget *w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
}

// The tip is shared and may still hold an earlier text, so a hidden tip counts as empty.
QString shownSuccess() {
    CustomSuccessTipView *tip = TipAlertView::shared().suceessView();
    return tip->isVisible() ? tip->tipLab()->text() : QString();
}

// Same rule as shownSuccess(), for the short notice.
QString shownNotice() {
    CustomTipView *tip = TipTool::shared().tipView();
    return tip->isVisible() ? tip->tipLab()->text() : QString();
}

} // namespace

class TestHistoryPages : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Parent of the panels and overlays; it must stay shown, since a child of a hidden window is
    // never visible.
    QWidget m_window;
    QString m_answer; // what the save panel answers; "" cancels
    // Save panel requests as "name|ext", for example "1718000000.txt|txt". Empty means the panel
    // was not asked for.
    QStringList m_asked;

    // Finds a visible overlay among the window's direct children, or null. Hidden ones are skipped
    // because a closed overlay may still be a child, so a null result also serves as proof of
    // closing.
    template <typename T> T *overlay() {
        const auto all = m_window.findChildren<T *>(Qt::FindDirectChildrenOnly);
        for (T *o : all) {
            if (o->isVisible())
                return o;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() {
        m_window.resize(1000, 700);
        m_window.show();
        // The stub records the request and calls done before returning, so m_answer has to be set
        // before the action that exports.
        ExportSavePanel::setChooser(
            [this](QWidget *, const QString &name, const QString &ext, ExportSavePanel::Done done) {
                m_asked << name + "|" + ext;
                done(m_answer);
            });
    }
    // The stub captures this, so it is replaced before the test object goes away.
    void cleanupTestCase() { ExportSavePanel::setChooser({}); }

    // Gives each test an empty history and an empty window. m_answer is left as it was, so a test
    // that exports sets its own.
    void init() {
        TestHelpers::resetUserDefaults();
        GRDBDataManager::shared().dbQueue()->write([](SqliteConnection &c) {
            return c.execute("DELETE FROM historys; DELETE FROM translation_details");
        });
        // deleteLater() frees a widget only later; taking it out of the window first keeps
        // overlay() from finding leftovers of the previous test.
        for (QWidget *w : m_window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->hide(), w->setParent(nullptr), w->deleteLater();
        QCoreApplication::processEvents();
        m_asked.clear();
    }

    void tableReportsRowAndAction() {
        SubtitleExportView table(&m_window);
        table.resize(570, 400);
        table.show();
        QCOMPARE(table.codeTitleView()->text(), QString("编号"));
        QCOMPARE(table.nameTitleView()->text(), QString("名称"));
        QCOMPARE(table.optionTitleView()->text(), QString("操作"));
        table.reloadData();
        QCOMPARE(table.mTableView()->rowCount(), 0);

        table.dataArr = {saved("a", 1), saved("b", 2), saved("c", 3, "2024-06-11 09:00:00")};
        table.reloadData();
        QList<QPair<int, int>> reported;
        // Receives the row index and an action number: 0 for delete, 1 for export, 2 for look.
        table.didSelectItem = [&](int r, int a) { reported << qMakePair(r, a); };
        // The last row is used, so a table that reported row 0 for every click would fail.
        SubtitleExportCell *third = row(&table, 2);
        QCOMPARE(third->codeLab()->text(), QString("2024-06-11 09:00:00"));
        QCOMPARE(third->nametLab()->text(), QString("同声传译-c"));
        QCOMPARE(third->delBtn()->titleLab()->text(), QString("删除"));
        click(third->delBtn());
        click(third->exportBtn());
        click(third->lookBtn());
        click(third->codeLab()); // outside the tiles: nothing
        // Four clicks give three reports: the one on the label adds nothing.
        QCOMPARE(reported, (QList<QPair<int, int>>{{2, 0}, {2, 1}, {2, 2}}));
    }

    // An empty history says so; the panel is one white under its band, with no edge across
    // the list.
    void emptyHistorySaysSoAndTheBandHasNoEdge() {
        HistoryView panel;
        panel.attach(&m_window);
        QCOMPARE(panel.contentView()->dataArr.size(), 0);
        EmptyListNote *note = panel.contentView()->mTableView()->emptyNote();
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("暂无记录"));
        // In the middle of the list's visible part.
        RowListView *list = panel.contentView()->mTableView();
        QCOMPARE(note->geometry(), list->viewport()->geometry());
        // Matching the viewport would also hold if both had collapsed, so a minimum size is
        // required too.
        QVERIFY(note->width() > 400 && note->height() > 300);
        const QImage shot = panel.bgView()->grab().toImage();
        // The grab is in device pixels while widget positions are logical. At a ratio of 2 the
        // point (595, 300) is read at (1190, 600).
        const qreal dpr = shot.devicePixelRatio();
        // Down the panel's right margin, past where the band's picture ends (385).
        const QColor top = shot.pixelColor(QPoint(595, 300) * dpr);
        // Reads 39 points, from y = 300 to 490, and each must equal the first exactly; a line or
        // shade at a sampled point would differ.
        for (int y = 300; y < 495; y += 5)
            QCOMPARE(shot.pixelColor(QPoint(595, y) * dpr), top);
        // The grey note is drawn in the list.
        const QRect noteBox(note->mapTo(panel.bgView(), QPoint()), note->size());
        QVERIFY(TestHelpers::inkRect(shot.copy(QRect(noteBox.topLeft() * dpr, noteBox.size() * dpr)),
                                     [](const QColor &c) { return c.lightness() < 160; })
                    .isValid());

        SavedSessionList::write({saved("one", 1)});
        panel.reloadHistories();
        QVERIFY(!note->isVisible());
        // The panel is a local object, so it is detached from the window before it goes out of
        // scope.
        panel.detach();
    }

    // Sessions are ordered by timeStr, largest first, and on a tie the saved one precedes the
    // database one. With 200 for both ties, 100 for "meeting" and 0.5 for "live-old", that gives
    // the order below. Sorting by the time text would put both meetings first.
    void panelMergesBothStoresNewestFirst() {
        SavedSessionList::write({saved("live-old", 1718000000.5), saved("live-tie", 1718000200.0)});
        GRDBDataManager::shared().insertHistory(record("meeting", 1718000100.0));
        GRDBDataManager::shared().insertHistory(record("meeting-tie", 1718000200.0));
        HistoryView panel;
        panel.attach(&m_window);
        QCOMPARE(panel.geometry(), m_window.rect());
        QCOMPARE(fileNames(panel.contentView()->dataArr),
                 (QStringList{"live-tie", "meeting-tie", "meeting", "live-old"}));

        SavedSessionList::append(saved("newest", 1718009999.0));
        panel.reloadHistories();
        QCOMPARE(panel.contentView()->dataArr.first().fileName, QString("newest"));

        // Closing only hides the panel, so the same object can be attached again.
        panel.closeImg()->click(); // closes; the same panel comes back
        QVERIFY(!panel.isVisible());
        panel.attach(&m_window);
        QVERIFY(panel.isVisible());
        panel.detach();
    }

    void panelDeletesSavedEntryFirstAndSaysWhenNothingMatched() {
        SavedSessionList::write({saved("both", 5)});
        GRDBDataManager::shared().insertHistory(record("both", 5));
        HistoryView panel;
        panel.attach(&m_window);
        // The same file name and time in both stores stay two rows; they are not folded into one.
        QCOMPARE(panel.contentView()->dataArr.size(), 2);

        // Row 0 is the saved entry, since it wins the tie, and the row left afterwards comes from
        // the database.
        click(row(panel.contentView(), 0)->delBtn());
        QCOMPARE(TestHelpers::alertTipText(), QString("删除成功"));
        QVERIFY(SavedSessionList::read().isEmpty());
        QCOMPARE(fileNames(panel.contentView()->dataArr), QStringList{"both"}); // the database session stays
        // The alert is shared, so it is dismissed before the next step reads its text.
        TipAlertView::shared().sureTip();

        // Someone else removed it meanwhile: the panel says nothing was deleted.
        GRDBDataManager::shared().dbQueue()->write(
            [](SqliteConnection &c) { return c.execute("DELETE FROM historys"); });
        // The panel has not reloaded, so its row 0 still names the removed session and the lookup
        // fails in both stores.
        panel.deleteHistory(0);
        QCOMPARE(TestHelpers::alertTipText(), QString("删除失败，未找到该记录"));
        TipAlertView::shared().sureTip();
        panel.detach();
    }

    void panelLooksAndExportsThroughTheDialog() {
        // The time has a fraction that the file name lacks, so the suggested export name can be
        // seen to come from the file name.
        SavedSessionList::write({saved("1718000000", 1718000000.9)});
        HistoryView panel;
        panel.attach(&m_window);
        // "导出" opens the dialog as "查看" does.
        click(row(panel.contentView(), 0)->exportBtn());
        auto *dialog = overlay<SubtitleDetailAlertView>();
        QVERIFY(dialog);
        QCOMPARE(dialog->model->fileName, QString("1718000000"));
        QCOMPARE(dialog->mTableView()->rowCount(), 1);

        dialog->iconImg()->click();
        auto *chooser = overlay<SubtitleDetailAlertShareView>();
        QVERIFY(chooser);
        // The chooser opens inside the dialog, under its share icon, with nothing cut.
        const QRect dialogPanel(dialog->bgView()->mapTo(&m_window, QPoint()), dialog->bgView()->size());
        const QRect chooserPanel(chooser->bgView()->mapTo(&m_window, QPoint()), chooser->bgView()->size());
        QVERIFY(dialogPanel.contains(chooserPanel));
        QVERIFY(chooserPanel.top() > dialog->iconImg()->mapTo(&m_window, QPoint()).y() + dialog->iconImg()->height());
        // Only the chooser's panel is grabbed, so the items' geometry can index the image
        // directly.
        const QImage shot = m_window.grab(chooserPanel).toImage();
        // For looking at the dialog by eye: VELQO_TEST_SHOTS=folder keeps the grab.
        if (const QString dir = qEnvironmentVariable("VELQO_TEST_SHOTS"); !dir.isEmpty())
            m_window.grab().save(dir + "/history-detail-chooser.png");
        for (QPushButton *item : {chooser->selectLab(), chooser->select1Lab()}) {
            QVERIFY(chooser->bgView()->rect().contains(item->geometry()));
            QVERIFY(item->height() >= item->sizeHint().height());
            // The item's text is drawn: dark ink on the white panel inside its box.
            const QRect box = item->geometry();
            // Each pixel darker than mid grey adds one; requiring more than 20 rules out a few
            // stray dots.
            int ink = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    ink += qGray(shot.pixel(x, y)) < 128;
            QVERIFY2(ink > 20, qPrintable(item->text()));
        }
        m_answer = m_dir.path() + "/exported.txt";
        chooser->selectLab()->click(); // 仅文本
        QCOMPARE(m_asked, QStringList{"1718000000.txt|txt"});
        QFile f(m_answer);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("12:00\nA\nB"));
        QCOMPARE(QGuiApplication::clipboard()->text(), "file://" + m_answer);
        // The message need not be up when the click returns, so it is polled for.
        QTRY_COMPARE(shownSuccess(), QString("导出成功，地址已复制，粘贴即可查看"));
        TipAlertView::shared().sureTip1();
        QTRY_VERIFY(!overlay<SubtitleDetailAlertShareView>());
        QVERIFY(overlay<SubtitleDetailAlertView>()); // the dialog stays open

        // No recording for this session: a short tip and no save panel.
        dialog->iconImg()->click();
        // Forgets the text export's request, so that an empty list proves the missing recording
        // was noticed before any save panel.
        m_asked.clear();
        overlay<SubtitleDetailAlertShareView>()->select1Lab()->click(); // 仅音频
        QVERIFY(m_asked.isEmpty());
        QCOMPARE(shownNotice(), QString("原始录音文件不存在或无法读取"));
        panel.detach();
    }

    void exportPageListsByTimeTextAndDeletesTheShownSession() {
        // The time texts and timeStr disagree on purpose: "newer" has the later text but the
        // smaller number, and still comes first.
        SavedSessionList::write(
            {saved("older", 2, "2024-05-01 09:00:00"), saved("newer", 1, "2024-05-02 08:00:00")});
        // The window owns this widget and it owns the page, so the clean-up in init() frees both.
        auto *settings = new QWidget(&m_window); // the settings window's content
        settings->resize(900, 600);
        settings->show();
        auto *page = new SubtitleExportVC(settings);
        page->show();
        QCOMPARE(fileNames(page->contentView()->dataArr), (QStringList{"newer", "older"}));

        // Another window saved a session meanwhile: row 0 still means the session shown there.
        SavedSessionList::append(saved("newest", 3, "2024-05-03 08:00:00"));
        // The page still shows "newer" in row 0 although the store now holds "newest". Deleting by
        // position in a fresh list would remove the wrong session.
        click(row(page->contentView(), 0)->delBtn());
        QCOMPARE(TestHelpers::alertTipText(), QString("删除成功"));
        TipAlertView::shared().sureTip();
        QCOMPARE(fileNames(SavedSessionList::read()),
                 (QStringList{"newest", "older"})); // written newest first
        // The page reloads after a delete, which is how the session added elsewhere appears.
        QCOMPARE(fileNames(page->contentView()->dataArr), (QStringList{"newest", "older"}));

        SavedSessionList::write({});
        page->deleteSession(0);
        QCOMPARE(TestHelpers::alertTipText(), QString("删除失败，未找到该记录"));
        TipAlertView::shared().sureTip();
    }

    void exportPageExportsWithItsOwnMessageAndReportsFailures() {
        SavedSessionList::write({saved("s", 1718000000.9)});
        auto *settings = new QWidget(&m_window);
        settings->resize(900, 600);
        settings->show();
        auto *page = new SubtitleExportVC(settings);
        page->show();
        click(row(page->contentView(), 0)->lookBtn());
        // findChild() searches every depth, so this holds wherever the dialog sits below the
        // settings widget.
        QVERIFY(settings->findChild<SubtitleDetailAlertView *>());

        m_answer = m_dir.path() + "/page.txt";
        page->exportText(page->contentView()->dataArr.first());
        QTRY_COMPARE(
            shownSuccess(),
            QString("导出成功，链接已复制，请点击右上角“前往”-“前往文件夹” 粘贴链接 打开即可查看导出文件"));
        TipAlertView::shared().sureTip1();

        // A known text on the clipboard shows later whether a failed export replaced it.
        QGuiApplication::clipboard()->setText("before");
        m_answer = m_dir.path(); // a folder: the write fails
        page->exportText(page->contentView()->dataArr.first());
        // Only the start is compared, because the reason after it depends on the system.
        QVERIFY(TestHelpers::alertTipText().startsWith("导出失败："));
        TipAlertView::shared().sureTip();
        // A success message may come late, so the queue runs for a while before its absence is
        // checked.
        TestHelpers::drainMainQueue(400);
        QVERIFY(shownSuccess().isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));

        // An empty answer ends the export silently, with neither a failure alert nor a success
        // message.
        m_answer.clear(); // cancelled
        page->exportText(page->contentView()->dataArr.first());
        TestHelpers::drainMainQueue(400);
        QVERIFY(TestHelpers::alertTipText().isEmpty() && shownSuccess().isEmpty());
    }
};

VELQO_TEST(TestHistoryPages)
#include "TestHistoryPages.moc"
