#pragma once

#include <QLabel>

#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

// One contact channel: an icon, its title, its value and a copy picture. Presses on it go
// no further; click recognisers its owner adds still fire.
class BusinessCooperationItemView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit BusinessCooperationItemView(QWidget *parent = nullptr);
    // A row with the named icon and title, showing the configured contact value.
    static BusinessCooperationItemView *make(const QString &icon, const QString &title, QWidget *parent);

    ImageView *iconImg() const { return m_iconImg; }
    QLabel *tipLab() const { return m_tipLab; }
    QLabel *tip1Lab() const { return m_tip1Lab; }
    ImageView *copyeImg() const { return m_copyeImg; }

protected:
    void layoutSubviews() override;

private:
    ImageView *m_iconImg;
    QLabel *m_tipLab;
    QLabel *m_tip1Lab;
    ImageView *m_copyeImg;
};
