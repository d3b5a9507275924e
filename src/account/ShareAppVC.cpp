/*
 * Turns the configured website address into a QR picture and a text to copy. showEvent starts the
 * request, handleWebsiteReply draws the code and stores the address, and didTap copies what is
 * stored at that moment. The page keeps its last good address in m_shareUrl, which stays unset
 * until a first usable reply.
 */
#include "account/ShareAppVC.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>

#include "account/PageHeaderView.h"
#include "account/SysConfigRequest.h"
#include "core/AppTheme.h"
#include "core/FNetworkTool.h"
#include "core/JsonFields.h"
#include "platform/qr/QrCodeImage.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/HomeCustomView.h"
#include "uikit/ImageView.h"
#include "uikit/PasteboardCopy.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

ShareAppVC::ShareAppVC(QWidget *parent)
    : QWidget(parent)
    , m_headerView(new PageHeaderView(this))
    , m_codeImg(new ImageView(QStringLiteral("code"), this))
    , m_tipLab(
          ViewStyle::makeLabel(this, QStringLiteral("分享二维码"), 15, color333333(), Qt::AlignCenter, false))
    , m_sureBtn(new HomeCustomView(this)) {
    resize(900, 600);
    ViewLayer::of(this)->setBackgroundColor(QColor(240, 240, 240));
    m_headerView->titleLab()->setText(QStringLiteral("分享"));
    m_sureBtn->titleLab()->setText(QStringLiteral("复制网站地址"));
    ViewStyle::setTextColor(m_sureBtn->titleLab(), Qt::white);
    ViewLayer *button = ViewLayer::of(m_sureBtn);
    button->setBackgroundColor(Qt::black);
    button->setCornerRadius(5);
    ClickRecognizer::attach(m_sureBtn, this, [this] { didTap(); });
}

void ShareAppVC::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    loadWebsiteAddress();
}

void ShareAppVC::loadWebsiteAddress() {
    // The page is the context, so the callback does not run once the page is gone and may use this
    // directly.
    SysConfigRequest::fetch(this, QStringLiteral("WEBSITE"),
                            [this](const FResult &reply) { handleWebsiteReply(reply); });
}

void ShareAppVC::handleWebsiteReply(const FResult &reply) {
    const std::optional<QString> found = SysConfigRequest::firstValue(reply);
    // A later request that fails ends here and leaves the earlier code and address in place.
    if (!found)
        return;
    const QString address = *found;
    const QImage code = QrCodeImage::make(address, kCodeSide);
    if (!code.isNull())
        m_codeImg->setImage(code);
    // Stored even when no code could be made, so copying does not depend on the picture.
    m_shareUrl = address;
}

void ShareAppVC::didTap() {
    PasteboardCopy::copyValue(this, m_shareUrl.value_or(QString()));
}

void ShareAppVC::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_headerView->setGeometry(0, 0, width(), 40);
    // The code sits 80 below the 40 high header and spans 120 to 320, so the tip starts at 330.
    // With a tip 20 high the button spans 400 to 440.
    m_codeImg->setGeometry((width() - 200) / 2, 40 + 80, 200, 200);
    const QSize tip = m_tipLab->sizeHint();
    m_tipLab->setGeometry((width() - tip.width()) / 2, m_codeImg->geometry().bottom() + 1 + 10, tip.width(),
                          tip.height());
    m_sureBtn->setGeometry((width() - 260) / 2, m_tipLab->geometry().bottom() + 1 + 50, 260, 40);
}
