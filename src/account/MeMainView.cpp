/*
 * Shows the stored profile in a header band and the tool tiles below it. The constructor sets up
 * the tiles once, while configure can run again whenever the profile has changed. The order of
 * m_dataArr matters, because MeMianVC acts on a tile's position and not on its style.
 */
#include "account/MeMainView.h"

#include <QUrl>

#include "core/AppTheme.h"
#include "core/UserBaseModel.h"
#include "uikit/HomeMainItemView.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"
#include "uikit/WebImageLoader.h"

MeMainView::MeMainView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_dataArr{HomeItemStyle::lsjl, HomeItemStyle::fxrj, HomeItemStyle::swhz,
                HomeItemStyle::lxkf, HomeItemStyle::yjfk, HomeItemStyle::zxzh}
    , m_bgView(new ImageView(QStringLiteral("me_top_bg"), this))
    , m_containView(new QWidget(this))
    , m_headerView(new ImageView(QStringLiteral("userDufel"), m_containView))
    , m_nameLab(ViewStyle::makeLabel(m_containView, QString(), 14, Qt::white, Qt::AlignLeft | Qt::AlignVCenter,
                                     false))
    , m_moreView(new HomeMainItemView(this)) {
    ViewLayer::of(this)->setBackgroundColor(rgbColor(249, 249, 249));
    ViewLayer::of(m_headerView)->setCornerRadius(30);
    m_moreView->type = 2;
    m_moreView->titleLab()->setText(QStringLiteral("更多工具"));
    m_moreView->setDataArr(m_dataArr);
}

void MeMainView::configure() {
    const std::optional<UserBaseModel> profile = UserBaseModel::stored();
    if (!profile)
        return;
    m_nameLab->setText(profile->nickName);
    const QUrl avatar(profile->avatarAddress);
    // An empty or relative address is skipped, and the current picture stays.
    if (avatar.isValid() && !avatar.isRelative())
        WebImageLoader::shared().load(m_headerView, avatar);
    // The name label is sized from its text, so a new name needs a new layout.
    layoutSubviews();
}

void MeMainView::layoutSubviews() {
    const QRect band(20, 0, width() - 40, 100);
    m_bgView->setGeometry(band);
    m_containView->setGeometry(band);
    const QPoint centre(band.width() / 2, band.height() / 2);
    // On a 900 wide page the band is 860 wide and its centre is at 430: the avatar spans 300 to
    // 360 and the name starts at 370.
    m_headerView->setGeometry(centre.x() - 100 - 30, centre.y() - 30, 60, 60);
    const QSize name = m_nameLab->sizeHint();
    m_nameLab->setGeometry(m_headerView->geometry().right() + 1 + 10, m_headerView->y() + 10,
                           qMax(name.width(), 200), name.height());
    // QRect's bottom is the last row inside, hence the 1: the tiles start at 120, and a 600 high
    // page leaves them 480.
    m_moreView->setGeometry(0, band.bottom() + 1 + 20, width(), height() - (band.bottom() + 1 + 20));
    m_moreView->setCollectionGeometry(240, 20, 20);
}
