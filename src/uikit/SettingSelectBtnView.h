#pragma once

#include <QLabel>

#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

// A text option tile: a centred title and a check mark in the lower right corner. It only
// shows whether it is selected; its owner handles clicks and single choice. Presses on it
// go no further.
class SettingSelectBtnView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit SettingSelectBtnView(QWidget *parent = nullptr);

    bool isSelect() const { return m_isSelect; }
    // Restyles the tile on every assignment: title colour and check mark always, fill and
    // border when the owner made the tile layer-backed.
    void setIsSelect(bool selected);

    ImageView *iconImg() const { return m_iconImg; }
    QLabel *titleLab() const { return m_titleLab; }

protected:
    void layoutSubviews() override;

private:
    bool m_isSelect = false;
    ImageView *m_iconImg;
    QLabel *m_titleLab;
};
