#pragma once

#include "history/VQHistoryListModel.h"
#include "uikit/OverlayView.h"

class QLabel;
class QPushButton;
class SessionDetailFlow;
class SubtitleExportView;

// The history overlay of the account page: every stored session of both stores (the
// saved-session list and the database), newest first, in the session table, with look,
// delete and export. Made once by the account page and shown again and again.
class HistoryView : public OverlayView {
    Q_OBJECT
public:
    explicit HistoryView(QWidget *parent = nullptr);

    QLabel *tip1Lab() const { return m_tip1Lab; }
    QLabel *bgImg() const { return m_bgImg; }
    QPushButton *closeImg() const { return m_closeImg; }
    SubtitleExportView *contentView() const { return m_contentView; }

    // Rebuilds the merged list from both stores and shows it.
    void reloadHistories();
    // action 0 deletes the row's session; any other opens its detail dialog.
    void handleRowAction(int row, int action);
    void deleteHistory(int row);
    void showExportChooser(int row);
    void exportText(const VQHistoryListModel &session);
    void exportRecording(const VQHistoryListModel &session);
    // The backdrop or the close icon: takes the panel away; nothing else is reset.
    void didTap1();

    static inline const QString kTextExported = QStringLiteral("导出成功，地址已复制，粘贴即可查看");
    static inline const QString kDeleted = QStringLiteral("删除成功");
    static inline const QString kNothingDeleted = QStringLiteral("删除失败，未找到该记录");
    static inline const QString kDeleteFailed = QStringLiteral("删除失败");

protected:
    void layoutPanel() override;

private:
    QLabel *m_tip1Lab;
    QLabel *m_bgImg;
    QPushButton *m_closeImg;
    SubtitleExportView *m_contentView;
    // Laid over the panel's superview.
    SessionDetailFlow *m_detailFlow;
};
