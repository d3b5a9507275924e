#pragma once

#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

// A colour option tile: a colour chip at the left and a check mark in the lower right
// corner, shown while selected. The owner colours the chip and handles clicks.
class SettingSelectColorView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit SettingSelectColorView(QWidget *parent = nullptr);

    bool isSelect() const { return m_isSelect; }
    void setIsSelect(bool selected);

    QWidget *colorV() const { return m_colorV; }
    ImageView *iconImg() const { return m_iconImg; }
    // The chip's height (20 unless the owner changes it).
    void setColorHeight(int h);

protected:
    void layoutSubviews() override;

private:
    bool m_isSelect = false;
    QWidget *m_colorV;
    ImageView *m_iconImg;
    int m_colorHeight = 20;
};
