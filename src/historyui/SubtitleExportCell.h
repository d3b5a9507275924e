#pragma once

#include <functional>
#include <optional>

#include "history/VQHistoryListModel.h"
#include "uikit/ClickSwallowingView.h"

class QLabel;
class SettingSelectBtnView;

// A row of the session table: the session's time and title, and the tiles "查看" (action 2),
// "导出" (1) and "删除" (0). Clicks outside the tiles stop at the row.
class SubtitleExportCell : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit SubtitleExportCell(QWidget *parent = nullptr);

    std::function<void(int action)> didSelectItem;

    void setModel(const VQHistoryListModel &model);

    SettingSelectBtnView *lookBtn() const { return m_lookBtn; }
    SettingSelectBtnView *delBtn() const { return m_delBtn; }
    SettingSelectBtnView *exportBtn() const { return m_exportBtn; }
    QLabel *codeLab() const { return m_codeLab; }
    QLabel *nametLab() const { return m_nametLab; }

    void didTap();  // 删除
    void didTap1(); // 导出
    void didTap2(); // 查看

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    SettingSelectBtnView *tile(const QString &title, const QColor &color,
                               void (SubtitleExportCell::*action)());
    void report(int action);

    SettingSelectBtnView *m_lookBtn;
    SettingSelectBtnView *m_delBtn;
    SettingSelectBtnView *m_exportBtn;
    QLabel *m_codeLab;
    QLabel *m_nametLab;
    QWidget *m_line;
};
