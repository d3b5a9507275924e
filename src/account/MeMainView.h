#pragma once

#include <QLabel>
#include <QList>

#include "core/HomeItemStyle.h"
#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

class HomeMainItemView;

// The account page's content: the signed-in user's avatar and name on a header band, and the
// "更多工具" tiles under it.
class MeMainView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit MeMainView(QWidget *parent = nullptr);

    // Fills the header from the stored profile; without one nothing changes.
    void configure();

    const QList<HomeItemStyle> &dataArr() const { return m_dataArr; }
    HomeMainItemView *moreView() const { return m_moreView; }
    ImageView *headerView() const { return m_headerView; }
    QLabel *nameLab() const { return m_nameLab; }

protected:
    void layoutSubviews() override;

private:
    QList<HomeItemStyle> m_dataArr;
    ImageView *m_bgView;
    QWidget *m_containView;
    ImageView *m_headerView;
    QLabel *m_nameLab;
    HomeMainItemView *m_moreView;
};
