#pragma once

#include <functional>

#include "home/HomeLeftCustomView.h"
#include "uikit/ClickSwallowingView.h"

// The home sidebar: one item per page or action, reporting a click as the item's fixed index
// (0 tools, 1 account, 3 settings, 5 update, 7 sign-out). It never changes its own selection:
// the owner sets selectIndex and calls updateSelection.
class HomeLeftView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit HomeLeftView(QWidget *parent = nullptr);

    std::function<void(int)> didSelectItem;
    int selectIndex = 0;

    HomeLeftCustomView *toolBtn() const { return m_toolBtn; }
    HomeLeftCustomView *myBtn() const { return m_myBtn; }
    HomeLeftCustomView *settingBtn() const { return m_settingBtn; }
    HomeLeftCustomView *versionBtn() const { return m_versionBtn; }
    HomeLeftCustomView *loingouBtn() const { return m_loingouBtn; }

    // Restyles the tools, account, settings and update items for selectIndex.
    void updateSelection();

    void didTap() { report(0); }
    void didTap1() { report(1); }
    void didTap3() { report(3); }
    void didTap5() { report(5); }
    void didTap7() { report(7); }

protected:
    void layoutSubviews() override;

private:
    struct Item {
        HomeLeftCustomView *view;
        int index;
        QString icon;
    };
    HomeLeftCustomView *makeItem(const QString &title, const QString &icon, void (HomeLeftView::*action)());
    void report(int index);
    QList<Item> restyledItems() const;

    HomeLeftCustomView *m_toolBtn;
    HomeLeftCustomView *m_myBtn;
    HomeLeftCustomView *m_settingBtn;
    HomeLeftCustomView *m_versionBtn;
    HomeLeftCustomView *m_loingouBtn;
};
