#pragma once

#include <QPointer>

#include <functional>

#include "uikit/OverlayView.h"

class QLabel;
class QPushButton;

// The export chooser: a small pop-up "选择导出项目" with "仅文本" (reports 1) and "仅音频"
// (reports 2). A click on the dimmed area removes it without a choice; after a choice its
// owner removes it.
class SubtitleDetailAlertShareView : public OverlayView {
    Q_OBJECT
public:
    explicit SubtitleDetailAlertShareView(QWidget *parent = nullptr);

    std::function<void(int)> didSelectItem;

    // Shows a new chooser over container, inside anchor (the panel of the dialog it is opened
    // from) under that panel's share icon; a choice removes it, then goes to onChoice.
    static SubtitleDetailAlertShareView *present(QWidget *container, QWidget *anchor,
                                                 std::function<void(int choice)> onChoice);

    QLabel *titleLab() const { return m_titleLab; }
    QPushButton *selectLab() const { return m_selectLab; }
    QPushButton *select1Lab() const { return m_select1Lab; }

    void didTap();  // "仅文本"
    void didTap2(); // "仅音频"
    void didTap1(); // the dimmed area

protected:
    QRect panelGeometry() const override;

private:
    // The share icon lies 15 below the top of the dialog's panel and 10 inside its right
    // edge, 25 high: the chooser opens just below it.
    static constexpr int kAnchorInset = 10;
    static constexpr int kBelowShareIcon = 15 + 25 + 5;

    QPointer<QWidget> m_anchor;
    QLabel *m_titleLab;
    QPushButton *m_selectLab;
    QPushButton *m_select1Lab;
};
