#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

// The strip across the top of the home screen: logo, product name and slogan on the left;
// "Ask Velqo", the AI panel switch and "清空" on the right. The header only reads the AI flag;
// the home screen wires the switch and the button.
class HomeHeaderView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit HomeHeaderView(QWidget *parent = nullptr);

    ImageView *logoImg() const { return m_logoImg; }
    QLabel *titleLab() const { return m_titleLab; }
    QPushButton *cleanButton() const { return m_cleanButton; }
    // The signed-in user's avatar, shown beside the clean button.
    ImageView *headerImg() const { return m_headerImg; }
    QLabel *aiTitleLab() const { return m_aiTitleLab; }
    // On as "aiChatFlag" read when the header was built.
    QCheckBox *aiSwitch() const { return m_aiSwitch; }
    QLabel *subTitleLab() const { return m_subTitleLab; }
    QWidget *bgView() const { return m_bgView; }

    // "清空" shows exactly while "aiChatFlag" is on.
    void updateCleanButton();

protected:
    void layoutSubviews() override;

private:
    QWidget *m_bgView;
    ImageView *m_logoImg;
    QLabel *m_subTitleLab;
    QLabel *m_titleLab;
    QCheckBox *m_aiSwitch;
    QLabel *m_aiTitleLab;
    QPushButton *m_cleanButton;
    ImageView *m_headerImg;
};
