/*
 * Shows the rows of a session and plays its recording through the shared player of RecordingTool.
 * paly() flips isPalying, and updatePlayState() brings the icon, the player and the timer in line
 * with it. While playing, the timer runs onUpdate(), which moves the bar and notices the end.
 * isEndPlaying tells updatePlayState() that playing is already over, so it resets the icon and
 * leaves the player alone. Since the player is shared, it can disappear between two calls and is
 * checked each time.
 */
#include "historyui/SubtitleDetailAlertView.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>

#include "history/FormatPlaybackTime.h"
#include "historyui/HistoryTranslateCell.h"
#include "historyui/ImageButton.h"
#include "historyui/PalyView.h"
#include "history/RecordingTool.h"
#include "historyui/RowListView.h"
#include "platform/log/LogPrint.h"
#include "uikit/ClickRecognizer.h"

SubtitleDetailAlertView::SubtitleDetailAlertView(QWidget *parent)
    : OverlayView(QSize(600, 400), {QColor::fromRgbF(0, 0, 0, 0.7f), 0, Qt::white}, parent)
    , m_playView(new PalyView(bgView()))
    , m_iconImg(ImageButton::make(QStringLiteral("share"), QSize(25, 25), bgView()))
    , m_table(new RowListView(bgView())) {
    // Each dialog starts from a fresh player: whatever played before stops now.
    RecordingTool::shared().player.reset();

    ClickRecognizer::attach(sharedView(), this, [this] { didTap1(); });
    ClickRecognizer::attach(bgView(), this, [this] { bgTap(); });
    m_playView->onPalyClicked = [this] { paly(); };
    connect(m_iconImg, &QPushButton::clicked, this, &SubtitleDetailAlertView::didTap);

    m_table->numberOfRows = [this] { return int(dataArr.size()); };
    m_table->cellForRow = [this](int row, QWidget *reusable) -> QWidget * {
        // The cast also gives null for a null cell, so a first load and a cell of another type
        // both lead to a new one.
        auto *cell = qobject_cast<HistoryTranslateCell *>(reusable);
        if (!cell)
            cell = new HistoryTranslateCell;
        cell->setModel(dataArr.at(row));
        return cell;
    };
}

void SubtitleDetailAlertView::layoutPanel() {
    const QRect p = bgView()->rect();
    // The rows keep a margin from the panel's left and top edges; the share icon's column and
    // the playback bar keep theirs.
    m_table->setGeometry(kRowsInset, kRowsInset, p.width() - kRowsInset - 50, p.height() - kRowsInset - 50);
    // In a 600 × 400 panel the rows end at x 550 and y 350; the bar starts at that y, and the icon
    // starts at x 565.
    m_playView->setGeometry((p.width() - 400) / 2, p.height() - 20 - 30, 400, 30);
    m_iconImg->move(p.width() - 10 - 25, 15);
    m_iconImg->raise();
}

SubtitleDetailAlertView *SubtitleDetailAlertView::present(QWidget *container,
                                                          const VQHistoryListModel &session,
                                                          std::function<void()> onShare) {
    auto *detail = new SubtitleDetailAlertView;
    // The data is set before reloadData(), whose callbacks read dataArr. The first play takes the
    // file name from model.
    detail->model = session;
    detail->dataArr = session.models;
    detail->reloadData();
    detail->didSelectItem = [onShare = std::move(onShare)](int) {
        if (onShare)
            onShare();
    };
    detail->attach(container);
    return detail;
}

void SubtitleDetailAlertView::reloadData() {
    m_table->reloadData();
}

void SubtitleDetailAlertView::paly() {
    // Must be cleared before updatePlayState(): left set from an earlier end, it would make that
    // method return after the icon, and a replay would never start.
    isEndPlaying = false;
    isPalying = !isPalying;
    updatePlayState();
}

void SubtitleDetailAlertView::stopTimer() {
    if (m_timer)
        m_timer->stop();
}

void SubtitleDetailAlertView::updatePlayState() {
    m_playView->showPlaying(isPalying);
    if (isEndPlaying)
        return;
    RecordingTool &tool = RecordingTool::shared();
    if (isPalying) {
        // A player that is still there is resumed, and the total time shown at its first start
        // stays valid.
        if (tool.player) {
            logPrint(QStringLiteral("AudioServices - 继续播放---"));
            tool.player->play();
        } else {
            if (model)
                tool.play(model->fileName, QStringLiteral("caf"));
            // With no model, or when play() has left no player, the flag and the icon go back and
            // the timer is not started.
            if (!tool.player) {
                isPalying = false;
                m_playView->showPlaying(false);
                return;
            }
            m_playView->timeAllLab()->setText(formatPlaybackTime(qint64(tool.player->duration())));
        }
        stopTimer();
        // Created on the first successful start, so a non-null m_timer also tells didTap1() that
        // this dialog has played.
        if (!m_timer) {
            m_timer = new QTimer(this);
            m_timer->setInterval(1000);
            connect(m_timer, &QTimer::timeout, this, &SubtitleDetailAlertView::onUpdate);
        }
        m_timer->start();
        return;
    }
    // Nothing is left to pause. A timer still running is stopped by the next onUpdate(), which
    // finds no player either.
    if (!tool.player) {
        isPalying = false;
        return;
    }
    stopTimer();
    // At 12 of 30 seconds the player is paused and can go on from there; at 30 of 30 playing is
    // stopped through the tool.
    if (tool.player->duration() > tool.player->currentTime()) {
        logPrint(QStringLiteral("AudioServices - 暂停播放---"));
        tool.player->pause();
    } else {
        tool.stopPlaying();
    }
}

void SubtitleDetailAlertView::onUpdate() {
    RecordingTool &tool = RecordingTool::shared();
    // The player can be gone since the last tick, because making another dialog drops it. This is
    // handled as the end of playing.
    if (!tool.player) {
        stopTimer();
        isEndPlaying = true;
        isPalying = false;
        updatePlayState();
        return;
    }
    const double current = tool.player->currentTime();
    const double duration = tool.player->duration();
    // A duration of 0 would divide by zero, so the bar then shows 0; 15 of 60 seconds gives 0.25.
    m_playView->setProgress(duration > 0 ? current / duration : 0);
    m_playView->timeLab()->setText(formatPlaybackTime(qint64(current)));
    if (current == 0) {
        // A player that has played to its end is back at the start.
        stopTimer();
        // Both flags are set before the call, so that updatePlayState() only resets the icon and
        // does not go on to pause the player.
        isEndPlaying = true;
        isPalying = false;
        updatePlayState();
    }
}

void SubtitleDetailAlertView::didTap() {
    if (didSelectItem)
        didSelectItem(1);
}

void SubtitleDetailAlertView::didTap1() {
    // A dialog that has not played has no timer and leaves the shared player as it is. Otherwise
    // the timer is stopped before the player is dropped, so no tick comes in between.
    if (m_timer) {
        stopTimer();
        isEndPlaying = true;
        isPalying = false;
        updatePlayState();
        RecordingTool::shared().player.reset();
    }
    hide();
    deleteLater();
}
