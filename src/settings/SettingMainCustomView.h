#pragma once

#include <QLabel>

#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

// One entry of the settings sidebar: an 18 × 18 icon left of a centred title.
class SettingMainCustomView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit SettingMainCustomView(QWidget *parent = nullptr);

    ImageView *iconImg() const { return m_iconImg; }
    QLabel *titleLab() const { return m_titleLab; }

protected:
    void layoutSubviews() override;

private:
    ImageView *m_iconImg;
    QLabel *m_titleLab;
};
