#pragma once

#include <QLabel>

#include <functional>
#include <optional>

#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

// One tile of a home section: background picture, icon, title and, for tiles with a help
// text, a help badge that reports the pointer entering and leaving it.
class HomeItemCell : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit HomeItemCell(QWidget *parent = nullptr);

    ImageView *iconImg() const { return m_iconImg; }
    ImageView *bgImg() const { return m_bgImg; }
    QLabel *titleLab() const { return m_titleLab; }
    ImageView *yiwenImg() const { return m_yiwenImg; }

    std::optional<QString> tipText;
    int tipHeight = 80;
    int tipLeft = 150;
    // true when the pointer enters the badge, false when it leaves.
    std::function<void(HomeItemCell *cell, bool entered)> didHoverHelp;

    // Whether the tile has a help text; the badge shows exactly then.
    bool type() const { return m_type; }
    void setType(bool hasHelp);

protected:
    void layoutSubviews() override;

private:
    ImageView *m_bgImg;
    ImageView *m_iconImg;
    QLabel *m_titleLab;
    ImageView *m_yiwenImg;
    bool m_type = false;
};
