#pragma once

#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

#include "history/VQHistoryListModel.h"
#include "uikit/OverlayView.h"

class PalyView;
class QPushButton;

class RowListView;

// The session detail dialog: the session's rows, a playback bar for its recording and a share
// icon that reports 1 to the owner (who opens the export chooser). The recording is played
// through the one player of RecordingTool::shared(); making a dialog or closing one that
// played drops that player.
class SubtitleDetailAlertView : public OverlayView {
    Q_OBJECT
public:
    explicit SubtitleDetailAlertView(QWidget *parent = nullptr);

    QList<VQTranslationHistoryDetailsModel> dataArr;
    std::optional<VQHistoryListModel> model;
    std::function<void(int)> didSelectItem;

    bool isEndPlaying = false;
    bool isPalying = false;

    PalyView *playView() const { return m_playView; }
    QPushButton *iconImg() const { return m_iconImg; }
    RowListView *mTableView() const { return m_table; }
    QTimer *timer() const { return m_timer; }

    // Shows session in a new dialog over container; onShare runs on a click on the share icon.
    static SubtitleDetailAlertView *present(QWidget *container, const VQHistoryListModel &session,
                                            std::function<void()> onShare);

    void reloadData();
    void paly(); // click on the play icon: toggles playing
    void updatePlayState();
    void onUpdate(); // the playback tick, every second while playing
    void didTap();   // click on the share icon
    void didTap1();  // click on the dimmed area: closes the dialog

protected:
    void layoutPanel() override;

private:
    static constexpr int kRowsInset = 20;

    void stopTimer();

    PalyView *m_playView;
    QPushButton *m_iconImg;
    RowListView *m_table;
    QPointer<QTimer> m_timer;
};
