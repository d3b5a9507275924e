#pragma once

#include <QLabel>
#include <QList>
#include <QStringList>

#include <functional>

#include "core/HomeItemStyle.h"
#include "home/QuickTapCounter.h"
#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

class HomeBannerCell;
class HomeMainItemView;
class QScrollArea;

// The home page: the common-features section, the "移动端及更多咨询" section with the
// official-site tip, and a carousel of banner pictures with a previous and a next arrow. It
// launches nothing itself: tiles and banners are reported by position.
class HomeMainView : public ClickSwallowingView {
    Q_OBJECT
public:
    enum class Edge { left, right };

    explicit HomeMainView(QWidget *parent = nullptr);

    static const QList<HomeItemStyle> &commonArr();
    static const QList<HomeItemStyle> &dataArr();

    HomeMainItemView *cyView() const { return m_cyView; }
    HomeMainItemView *moreView() const { return m_moreView; }
    QLabel *tipLab() const { return m_tipLab; }
    QLabel *tip1Lab() const { return m_tip1Lab; }
    QScrollArea *scrollView() const { return m_scrollView; }
    QWidget *collectionView() const { return m_collectionView; }
    ImageView *leftImg() const { return m_leftImg; }
    ImageView *rightImg() const { return m_rightImg; }
    QList<HomeBannerCell *> bannerCells() const { return m_bannerCells; }

    // A clicked banner's position in bannerArr.
    std::function<void(int position)> didSelectItem;

    // The banners' picture addresses in display order; setting reloads the carousel.
    QStringList bannerArr() const { return m_bannerArr; }
    void setBannerArr(const QStringList &addresses);
    int scrollIndex() const { return m_scrollIndex; }

    // Scrolls so the banner at index lies at the given edge of the visible area.
    void scrollBanner(int index, Edge edge);
    void didTapl();
    void didTapr();
    void selectBanner(int position);

    // A click on one of the tip labels: the site host copies the address; five quick clicks on
    // one label hide the second section's title row.
    void handleTipTap(QLabel *label);
    void copyToPasteboard(const QString &text);

    // "https://" and the official site's host.
    static QString siteAddress();

protected:
    void layoutSubviews() override;

private:
    void layoutBanners();
    void countHideTipTap(QLabel *label);

    HomeMainItemView *m_cyView;
    HomeMainItemView *m_moreView;
    QLabel *m_tipLab;
    QLabel *m_tip1Lab;
    QScrollArea *m_scrollView;
    QWidget *m_collectionView;
    ImageView *m_leftImg;
    ImageView *m_rightImg;
    QList<HomeBannerCell *> m_bannerCells;
    QStringList m_bannerArr;
    int m_scrollIndex = 0;
    QuickTapCounter m_hideTipTaps;
};
