/*
 * Builds five sidebar items with one factory and turns a click on any of them into a call of
 * didSelectItem. A click runs from the recogniser through a didTap method to report and the
 * callback, and nothing on that path changes the look. The owner then sets selectIndex and calls
 * updateSelection, which restyles the items listed by restyledItems.
 */
#include "home/HomeLeftView.h"
#include "core/AppTheme.h"

#include "uikit/ClickRecognizer.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {
QColor selectedBackground() {
    return rgbColor(15, 227, 189);
}
} // namespace

HomeLeftView::HomeLeftView(QWidget *parent)
    : ClickSwallowingView(parent) {
    ViewLayer::of(this)->setBackgroundColor(Qt::white);
    m_toolBtn = makeItem(QStringLiteral("工具"), QStringLiteral("home_gj"), &HomeLeftView::didTap);
    m_myBtn = makeItem(QStringLiteral("我的中心"), QStringLiteral("home_me"), &HomeLeftView::didTap1);
    m_settingBtn = makeItem(QStringLiteral("通用设置"), QStringLiteral("home_sz"), &HomeLeftView::didTap3);
    m_versionBtn = makeItem(QStringLiteral("检测更新"), QStringLiteral("home_bb"), &HomeLeftView::didTap5);
    m_loingouBtn = makeItem(QStringLiteral("退出登录"), QStringLiteral("home_tui"), &HomeLeftView::didTap7);

    // The tools item starts in the selected look.
    ViewLayer::of(m_toolBtn)->setBackgroundColor(selectedBackground());
    ViewStyle::setTextColor(m_toolBtn->titleLab(), Qt::white);
    m_toolBtn->iconImg()->setImageName(QStringLiteral("home_gj_s"));
    layoutSubviews();
}

HomeLeftCustomView *HomeLeftView::makeItem(const QString &title, const QString &icon,
                                           void (HomeLeftView::*action)()) {
    auto *item = new HomeLeftCustomView(this);
    item->titleLab()->setText(title);
    item->iconImg()->setImageName(icon);
    ViewStyle::setTextColor(item->titleLab(), Qt::black);
    ViewLayer *layer = ViewLayer::of(item);
    layer->setCornerRadius(5);
    layer->setBackgroundColor(Qt::transparent);
    // action is a member pointer captured by value and called on this sidebar, so one factory
    // serves every item.
    ClickRecognizer::attach(item, this, [this, action] { (this->*action)(); });
    return item;
}

void HomeLeftView::report(int index) {
    // Without a callback the click is dropped.
    if (didSelectItem)
        didSelectItem(index);
}

// Sign-out is absent, so it never takes the selected look. The indexes have gaps and are not list
// positions: settings has index 3 but stands at position 2.
QList<HomeLeftView::Item> HomeLeftView::restyledItems() const {
    return {{m_toolBtn, 0, QStringLiteral("home_gj")},
            {m_myBtn, 1, QStringLiteral("home_me")},
            {m_settingBtn, 3, QStringLiteral("home_sz")},
            {m_versionBtn, 5, QStringLiteral("home_bb")}};
}

void HomeLeftView::updateSelection() {
    for (const Item &item : restyledItems()) {
        // With selectIndex 3 only the settings item matches; a value not in the list, such as 7,
        // leaves all four unselected.
        const bool selected = item.index == selectIndex;
        ViewLayer::of(item.view)->setBackgroundColor(selected ? selectedBackground()
                                                              : QColor(Qt::transparent));
        ViewStyle::setTextColor(item.view->titleLab(), selected ? QColor(Qt::white) : color666666());
        // The selected picture has the plain name plus "_s": home_sz becomes home_sz_s, so both
        // must exist as images.
        item.view->iconImg()->setImageName(selected ? item.icon + QStringLiteral("_s") : item.icon);
    }
}

void HomeLeftView::layoutSubviews() {
    // 148 × 43 items, centred; the first 20 from the top, 10 apart; sign-out 15 from the bottom.
    const int x = (width() - 148) / 2;
    int y = 20;
    for (HomeLeftCustomView *item : {m_toolBtn, m_myBtn, m_settingBtn, m_versionBtn}) {
        item->setGeometry(x, y, 148, 43);
        // The tops come out as 20, 73, 126 and 179.
        y += 43 + 10;
    }
    m_loingouBtn->setGeometry(x, height() - 15 - 43, 148, 43);
}
