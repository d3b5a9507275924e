/*
 * Shows a single contact below a picture and page header, and copies its value on a click. Each
 * show event requests the configuration again, and handleContact puts the last entry's title and
 * value into the labels. Before that, or if nothing usable arrives, the labels keep the built-in
 * title and the configured value. New texts need a new layout, because both labels are centred by
 * their size hints.
 */
#include "account/ContactCustomerVC.h"

#include <QPointer>

#include "account/BusinessCooperationItemModel.h"
#include "account/PageHeaderView.h"
#include "account/SysConfigRequest.h"
#include "core/AppTheme.h"
#include "core/FNetworkTool.h"
#include "platform/config/AppConfig.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ImageView.h"
#include "uikit/PasteboardCopy.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

ContactCustomerVC::ContactCustomerVC(QWidget *parent)
    : QWidget(parent)
    , m_headerView(new PageHeaderView(this))
    , m_codeImg(new ImageView(QStringLiteral("kefu"), this))
    , m_tipLab(
          ViewStyle::makeLabel(this, QStringLiteral("我的客服"), 15, color333333(), Qt::AlignCenter, false))
    , m_tip1Lab(ViewStyle::makeLabel(this, AppConfig::contactValue(), 15, QColor(QStringLiteral("#183BAF")),
                                     Qt::AlignCenter, false)) {
    resize(900, 600);
    ViewLayer::of(this)->setBackgroundColor(QColor(240, 240, 240));
    m_headerView->titleLab()->setText(QStringLiteral("联系客服"));
    // The handler reads the label when clicked, so it copies the value on display, fetched or
    // configured.
    ClickRecognizer::attach(m_tip1Lab, this, [this] { PasteboardCopy::copyValue(this, m_tip1Lab->text()); });
}

void ContactCustomerVC::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    requestContact();
}

void ContactCustomerVC::requestContact() {
    SysConfigRequest::fetch(this, QStringLiteral("CONTACT"),
                            [this](const FResult &reply) { handleContact(reply); });
}

void ContactCustomerVC::handleContact(const FResult &reply) {
    if (!reply.isSuccess())
        return;
    const QList<BusinessCooperationItemModel> list =
        BusinessCooperationItemModel::listFromReply(reply.result());
    // last() must not be called on an empty list, so an empty or non-list result ends here and the
    // labels stay unchanged.
    if (list.isEmpty())
        return;
    m_tipLab->setText(list.last().title);
    m_tip1Lab->setText(list.last().value);
    // The page itself has not changed size, so Qt sends no resize event; calling the handler
    // directly recentres the labels around their new texts.
    resizeEvent(nullptr);
}

void ContactCustomerVC::resizeEvent(QResizeEvent *event) {
    // handleContact passes null to ask for layout alone, and there is then no event to hand to the
    // base class.
    if (event)
        QWidget::resizeEvent(event);
    m_headerView->setGeometry(0, 0, width(), 40);
    m_codeImg->setGeometry((width() - 60) / 2, 40 + 100, 60, 60);
    const QSize title = m_tipLab->sizeHint();
    // With the picture at 140 and 60 high, the title starts at 220; a title 20 high puts the value
    // at 245.
    m_tipLab->setGeometry((width() - title.width()) / 2, m_codeImg->geometry().bottom() + 1 + 20,
                          title.width(), title.height());
    const QSize value = m_tip1Lab->sizeHint();
    m_tip1Lab->setGeometry((width() - value.width()) / 2, m_tipLab->geometry().bottom() + 1 + 5,
                           value.width(), value.height());
}
