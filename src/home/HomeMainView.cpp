/*
 * Lays out two tile sections and a banner carousel and handles clicks on the banners, arrows and
 * tip labels. setBannerArr rebuilds the cells and corrects m_scrollIndex, the position the arrows
 * start from; they ask BannerPager for the wrapped neighbour and pass it to scrollBanner, which
 * stores it and moves the scroll bar. A banner click leaves through didSelectItem as a position.
 * Taps on the tip labels and the second section's title feed one counter that can hide them.
 */
#include "home/HomeMainView.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

#include "home/BannerPager.h"
#include "home/HomeBannerCell.h"
#include "uikit/HomeMainItemView.h"
#include "platform/config/AppConfig.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/TipAlertView.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"
#include "uikit/WebImageLoader.h"

namespace {
// Banners start every 250 pixels, width plus spacing; layoutBanners and scrollBanner must use the
// same step.
const QSize kBannerSize(240, 160);
constexpr int kBannerSpacing = 10;
constexpr int kBannerInsetRight = 10;

QLabel *makeTipLabel(QWidget *parent, const QString &text, const QColor &color) {
    QLabel *label = ViewStyle::makeLabel(parent, text, 14, color);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}
} // namespace

HomeMainView::HomeMainView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_cyView(new HomeMainItemView(this))
    , m_moreView(new HomeMainItemView(this))
    , m_tipLab(makeTipLabel(this, QStringLiteral("官网："), Qt::black))
    , m_tip1Lab(makeTipLabel(this, QUrl(AppConfig::officialSite()).host(), QColor(0x0F, 0xE3, 0xBD)))
    , m_scrollView(new QScrollArea(this))
    , m_collectionView(new QWidget)
    , m_leftImg(new ImageView(QStringLiteral("home_left"), this))
    , m_rightImg(new ImageView(QStringLiteral("home_right"), this)) {
    ViewLayer::of(this)->setBackgroundColor(QColor(0xF9, 0xF9, 0xF9));

    m_cyView->titleLab()->setText(QStringLiteral("常用功能"));
    m_cyView->type = 0;
    m_moreView->titleLab()->setText(QStringLiteral("移动端及更多咨询"));
    m_moreView->type = 1;
    m_cyView->setCollectionGeometry(220, 20, 20);
    m_moreView->setCollectionGeometry(70, 20, 30);

    // setWidget hands the parentless content widget to the scroll area, which owns it from here
    // on.
    m_scrollView->setWidget(m_collectionView);
    // The content keeps the size layoutBanners gives it instead of being fitted to the viewport.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_leftImg->setCursor(Qt::PointingHandCursor);
    m_rightImg->setCursor(Qt::PointingHandCursor);
    ClickRecognizer::attach(m_leftImg, this, [this] { didTapl(); });
    ClickRecognizer::attach(m_rightImg, this, [this] { didTapr(); });
    // No banners until the list arrives.
    m_leftImg->hide();
    m_rightImg->hide();

    m_cyView->setDataArr(commonArr());
    m_moreView->setDataArr(dataArr());
    ClickRecognizer::attach(m_tip1Lab, this, [this] { handleTipTap(m_tip1Lab); });
    ClickRecognizer::attach(m_moreView->titleLab(), this, [this] { handleTipTap(m_moreView->titleLab()); });
    ClickRecognizer::attach(m_tipLab, this, [this] { handleTipTap(m_tipLab); });
    layoutNow();
}

const QList<HomeItemStyle> &HomeMainView::commonArr() {
    using S = HomeItemStyle;
    static const QList<HomeItemStyle> tiles = {S::tscy, S::pmssfy, S::wdfy, S::tpfy, S::ejfy,
                                               S::zbfy, S::yysb,   S::aims, S::hyfy};
    return tiles;
}

const QList<HomeItemStyle> &HomeMainView::dataArr() {
    using S = HomeItemStyle;
    static const QList<HomeItemStyle> tiles = {S::sptc, S::yythtc, S::dhfy, S::lxkf};
    return tiles;
}

// Only the host of the configured site is kept: a path or port is dropped, and the scheme is https
// whatever was configured.
QString HomeMainView::siteAddress() {
    return QStringLiteral("https://") + QUrl(AppConfig::officialSite()).host();
}

void HomeMainView::setBannerArr(const QStringList &addresses) {
    m_bannerArr = addresses;
    // qDeleteAll leaves the dead pointers in the list, so it is cleared before new cells are
    // added.
    qDeleteAll(m_bannerCells);
    m_bannerCells.clear();
    for (int position = 0; position < m_bannerArr.size(); ++position) {
        auto *cell = new HomeBannerCell(m_collectionView);
        WebImageLoader::shared().load(cell->bannerImg(), QUrl(m_bannerArr.at(position)));
        // The position is captured by value, so each cell reports its own place in the list.
        ClickRecognizer::attach(cell, this, [this, position] { selectBanner(position); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        cell->show();
        m_bannerCells.append(cell);
    }
    // The content gets its new width before the scroll below, because the scroll bar's range
    // depends on it.
    layoutBanners();
    // The arrows page through banners: over an empty carousel they have nothing to show.
    m_leftImg->setVisible(!m_bannerArr.isEmpty());
    m_rightImg->setVisible(!m_bannerArr.isEmpty());
    if (m_bannerArr.isEmpty()) {
        m_scrollIndex = 0;
        return;
    }
    // A shorter list pulls the remembered position back: position 4 with three new banners becomes
    // 2.
    scrollBanner(BannerPager::clamp(m_scrollIndex, int(m_bannerArr.size())), Edge::left);
}

void HomeMainView::scrollBanner(int index, Edge edge) {
    if (m_bannerArr.isEmpty())
        return;
    m_scrollIndex = BannerPager::clamp(index, int(m_bannerArr.size()));
    const int x = m_scrollIndex * (kBannerSize.width() + kBannerSpacing);
    const int viewport = m_scrollView->viewport()->width();
    QScrollBar *bar = m_scrollView->horizontalScrollBar();
    // Left aligns the banner's start with the viewport's left side, right its end with the right
    // side. Position 2 in a 600-wide viewport gives 500 or 500 + 240 - 600 = 140. The bar limits
    // the value to its own range.
    bar->setValue(edge == Edge::left ? x : x + kBannerSize.width() - viewport);
}

void HomeMainView::didTapl() {
    // With fewer than two banners there is no neighbour and the arrow does nothing.
    if (const auto to = BannerPager::previous(m_scrollIndex, int(m_bannerArr.size())))
        scrollBanner(*to, Edge::left);
}

void HomeMainView::didTapr() {
    // From the last banner this wraps to 0, where the value for the right edge is 240 minus the
    // viewport width; in a wider viewport that is negative and the bar stops at its start.
    if (const auto to = BannerPager::next(m_scrollIndex, int(m_bannerArr.size())))
        scrollBanner(*to, Edge::right);
}

void HomeMainView::selectBanner(int position) {
    // The position was fixed when the cell was made, so it is checked against the current list.
    if (position < 0 || position >= m_bannerArr.size())
        return;
    if (didSelectItem)
        didSelectItem(position);
}

// All three labels count towards hiding, but only the site label also copies the address.
void HomeMainView::handleTipTap(QLabel *label) {
    if (label == m_tip1Lab)
        copyToPasteboard(siteAddress());
    countHideTipTap(label);
}

void HomeMainView::copyToPasteboard(const QString &text) {
    QGuiApplication::clipboard()->setText(text);
    TipAlertView::shared().showTip(this, QStringLiteral("复制成功"), QStringLiteral("确定"));
}

void HomeMainView::countHideTipTap(QLabel *label) {
    // Converted to double before dividing, so fractions of a second survive: 1500 ms is 1.5.
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    // The counter judges by label and time; until it answers true nothing changes on screen.
    if (!m_hideTipTaps.tap(label, now))
        return;
    // Hidden for the life of the view; the tiles of the section stay.
    m_moreView->titleLab()->hide();
    m_moreView->lineView()->hide();
    m_tipLab->hide();
    m_tip1Lab->hide();
}

void HomeMainView::layoutSubviews() {
    // The parts stack at fixed heights: first section 0 to 250, second 250 to 350, banners 350 to
    // 510.
    m_cyView->setGeometry(0, 0, width(), 250);
    m_moreView->setGeometry(0, 250, width(), 100);
    const QSize tip = m_tipLab->sizeHint();
    // The tip labels are children of this view, not of m_moreView, so the section's origin is
    // added to put them over it.
    m_tipLab->setGeometry(m_moreView->x() + 150, m_moreView->y() + 10, tip.width(), tip.height());
    const QSize site = m_tip1Lab->sizeHint();
    m_tip1Lab->setGeometry(m_tipLab->geometry().right() + 1,
                           m_tipLab->y() + (tip.height() - site.height()) / 2, site.width(), site.height());
    // The floor of 0 avoids a negative width while the view is narrower than 40.
    m_scrollView->setGeometry(20, m_moreView->geometry().bottom() + 1, std::max(0, width() - 40), 160);
    const int arrowY = m_scrollView->y() + (160 - 32) / 2;
    m_leftImg->setGeometry(m_scrollView->x(), arrowY, 34, 32);
    m_rightImg->setGeometry(m_scrollView->geometry().right() + 1 - 34, arrowY, 34, 32);
    // The arrows overlap the ends of the scroll area and must lie above it to be seen and clicked.
    m_leftImg->raise();
    m_rightImg->raise();
    layoutBanners();
}

void HomeMainView::layoutBanners() {
    const int n = int(m_bannerCells.size());
    for (int i = 0; i < n; ++i)
        m_bannerCells.at(i)->setGeometry(i * (kBannerSize.width() + kBannerSpacing), 0, kBannerSize.width(),
                                         kBannerSize.height());
    // There is one gap fewer than banners, plus the inset at the end: three banners give 720 + 20
    // + 10 = 750.
    const int width = n == 0 ? 0 : n * kBannerSize.width() + (n - 1) * kBannerSpacing + kBannerInsetRight;
    m_collectionView->resize(width, kBannerSize.height());
}
