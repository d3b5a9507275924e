#pragma once

#include <functional>

#include "history/HistoryOverlay.h"

class QLabel;
class QPushButton;

// The export chooser: a small pop-up "选择导出项目" with "仅文本" (reports 1) and "仅音频"
// (reports 2). A click on the dimmed area removes it without a choice; after a choice its
// owner removes it.
class SubtitleDetailAlertShareView : public HistoryOverlay {
    Q_OBJECT
public:
    explicit SubtitleDetailAlertShareView(QWidget *parent = nullptr);

    std::function<void(int)> didSelectItem;

    // Shows a new chooser over container; a choice removes it, then goes to onChoice.
    static SubtitleDetailAlertShareView *present(QWidget *container,
                                                 std::function<void(int choice)> onChoice);

    QLabel *titleLab() const { return m_titleLab; }
    QPushButton *selectLab() const { return m_selectLab; }
    QPushButton *select1Lab() const { return m_select1Lab; }

    void didTap();  // "仅文本"
    void didTap2(); // "仅音频"
    void didTap1(); // the dimmed area

protected:
    QRect panelGeometry() const override;
    void backdropTapped() override { didTap1(); }

private:
    QLabel *m_titleLab;
    QPushButton *m_selectLab;
    QPushButton *m_select1Lab;
};
