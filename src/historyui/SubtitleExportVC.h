#pragma once

#include <QWidget>

#include "history/VQHistoryListModel.h"

class SessionDetailFlow;
class SubtitleExportView;

// The subtitle export page of the settings window: the signed-in user's saved sessions,
// newest first by their time text, with look, export and delete.
class SubtitleExportVC : public QWidget {
    Q_OBJECT
public:
    explicit SubtitleExportVC(QWidget *parent = nullptr);

    SubtitleExportView *contentView() const { return m_contentView; }

    void reloadSessions();
    // action 0 deletes the row's session; any other opens its detail dialog.
    void handleRowAction(int row, int action);
    void deleteSession(int row);
    void showExportChooser(int row);
    void exportText(const VQHistoryListModel &session);
    void exportRecording(const VQHistoryListModel &session);

    static inline const QString kTextExported =
        QStringLiteral("导出成功，链接已复制，请点击右上角“前往”-“前往文件夹” 粘贴链接 打开即可查看导出文件");

protected:
    void showEvent(QShowEvent *event) override; // the page is chosen in the settings window
    void resizeEvent(QResizeEvent *event) override;

private:
    SubtitleExportView *m_contentView;
    // Laid over the page's superview (the page itself while it has none).
    SessionDetailFlow *m_detailFlow;
};
