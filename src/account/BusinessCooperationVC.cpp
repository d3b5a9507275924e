/*
 * Shows four contact tiles under a page header and refreshes their values from the backend.
 * Showing the page starts a request, whose reply passes through handleContact into m_titlArr, and
 * fillRows then copies the entries into the tiles by position. Until a reply succeeds, the tiles
 * show the configured value they were built with.
 */
#include "account/BusinessCooperationVC.h"

#include <QLabel>
#include <QPointer>

#include "account/BusinessCooperationItemView.h"
#include "account/PageHeaderView.h"
#include "account/SysConfigRequest.h"
#include "core/FNetworkTool.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/PasteboardCopy.h"
#include "uikit/ViewLayer.h"

BusinessCooperationVC::BusinessCooperationVC(QWidget *parent)
    : QWidget(parent)
    , m_headerView(new PageHeaderView(this))
    , m_weixinView(makeItemView(QStringLiteral("hz_wx"), QStringLiteral("合作微信")))
    , m_qqView(makeItemView(QStringLiteral("hz_qq"), QStringLiteral("合作QQ")))
    , m_phoneView(makeItemView(QStringLiteral("hz_dh"), QStringLiteral("合作电话")))
    , m_urlView(makeItemView(QStringLiteral("hz_wz"), QStringLiteral("网站地址"))) {
    resize(900, 600);
    ViewLayer::of(this)->setBackgroundColor(QColor(240, 240, 240));
    m_headerView->titleLab()->setText(QStringLiteral("商务合作"));
}

BusinessCooperationItemView *BusinessCooperationVC::makeItemView(const QString &icon, const QString &title) {
    BusinessCooperationItemView *tile = BusinessCooperationItemView::make(icon, title, this);
    // The recogniser sits on the whole tile, unlike in the alert card, and reads the label when
    // clicked, so it copies the fetched value once there is one.
    ClickRecognizer::attach(tile, this,
                            [this, tile] { PasteboardCopy::copyValue(this, tile->tip1Lab()->text()); });
    return tile;
}

void BusinessCooperationVC::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    requestContact();
}

void BusinessCooperationVC::requestContact() {
    SysConfigRequest::fetch(this, QStringLiteral("CONTACT"),
                            [this](const FResult &reply) { handleContact(reply); });
}

void BusinessCooperationVC::handleContact(const FResult &reply) {
    // A failed request leaves the previous list and the tile texts as they were.
    if (!reply.isSuccess())
        return;
    m_titlArr = BusinessCooperationItemModel::listFromReply(reply.result());
    fillRows();
}

void BusinessCooperationVC::fillRows() {
    // This order is the mapping from entry position to tile; an entry's key and title play no part
    // in it.
    BusinessCooperationItemView *const tiles[] = {m_weixinView, m_qqView, m_phoneView, m_urlView};
    for (int i = 0; i < 4 && i < m_titlArr.size(); ++i) {
        tiles[i]->tip1Lab()->setText(m_titlArr.at(i).value);
        // The new text does not change the tile's own size, so the layout has to be asked for
        // here.
        tiles[i]->layoutNow();
    }
}

void BusinessCooperationVC::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_headerView->setGeometry(0, 0, width(), 40);
    const int centre = width() / 2;
    m_weixinView->setGeometry(centre - 90 - 70, 40 + 25, 140, 180);
    m_phoneView->setGeometry(centre + 90 - 70, 40 + 30, 140, 180);
    // The lower row hangs from the upper left tile: 65 + 180 + 30 puts it at 275. At a width of
    // 900 the columns start at 290 and 470.
    const int lower = m_weixinView->geometry().bottom() + 1 + 30;
    m_qqView->setGeometry(centre - 90 - 70, lower, 140, 180);
    m_urlView->setGeometry(centre + 90 - 70, lower, 140, 180);
}
