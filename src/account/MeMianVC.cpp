/*
 * Connects the account page's tiles with what they do. A click arrives in handleMoreItem as a
 * position and either attaches an overlay or starts a request, whose reply is dropped if the page
 * has gone meanwhile. Overlays are built on first use and then reused. Showing the page refreshes
 * the profile, which the header and the share card read from storage. Account deletion goes from
 * the tip's button through a request to clearing the local data, and last to the sign-in screen.
 */
#include "account/MeMianVC.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include "account/FeekBackView.h"
#include "account/MeMainView.h"
#include "account/ShareAppAlertView.h"
#include "account/SysConfigRequest.h"
#include "core/FNetworkTool.h"
#include "core/JsonFields.h"
#include "core/WindowHooks.h"
#include "core/RememberedAccount.h"
#include "core/UserBaseModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "historyui/HistoryView.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"
#include "platform/qr/QrCodeImage.h"
#include "uikit/BaseViewController.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ContactCustomerAlertView.h"
#include "uikit/CustomButton.h"
#include "uikit/HomeMainItemView.h"
#include "uikit/HomeTipView.h"
#include "uikit/WebImageLoader.h"
#include "uikit/UnplacedView.h"

MeMianVC::MeMianVC(QWidget *parent)
    : QWidget(parent)
    , m_meView(new MeMainView(this)) {
    resize(900, 600);
    QPointer<MeMianVC> self = this;
    m_meView->moreView()->didSelectItem = [self](int position) {
        if (self)
            self->handleMoreItem(position);
    };
}

HistoryView *MeMianVC::historyView() {
    // Null means not made yet or deleted with a window it was shown in, and both cases build a new
    // view. Callers should therefore come through this getter each time and not keep the raw
    // pointer. The other overlay getters work the same way.
    if (!m_historyView) {
        m_historyView = new HistoryView;
        UnplacedView::ownedBy(m_historyView, this);
    }
    return m_historyView;
}

ShareAppAlertView *MeMianVC::shareView() {
    if (!m_shareView) {
        m_shareView = new ShareAppAlertView;
        UnplacedView::ownedBy(m_shareView, this);
    }
    return m_shareView;
}

ContactCustomerAlertView *MeMianVC::contactView() {
    if (!m_contactView) {
        m_contactView = new ContactCustomerAlertView;
        UnplacedView::ownedBy(m_contactView, this);
    }
    return m_contactView;
}

FeekBackView *MeMianVC::feekBackView() {
    if (!m_feekBackView) {
        m_feekBackView = new FeekBackView;
        UnplacedView::ownedBy(m_feekBackView, this);
    }
    return m_feekBackView;
}

HomeTipView *MeMianVC::tipView() {
    if (!m_tipView) {
        m_tipView = new HomeTipView;
        UnplacedView::ownedBy(m_tipView, this);
        // Attached only when the view is created, so that repeated calls to tipView() do not stack
        // handlers and send several deletion requests for one click.
        ClickRecognizer::attach(m_tipView->sureBtn(), this, [this] { deleteAccount(); });
        ClickRecognizer::attach(m_tipView->noBtn(), this, [this] { noTip(); });
    }
    return m_tipView;
}

void MeMianVC::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    refreshUserInfo();
}

void MeMianVC::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_meView->setGeometry(rect());
}

void MeMianVC::refreshUserInfo() {
    QPointer<MeMianVC> self = this;
    FNetworkTool::shared().request(QStringLiteral("/api/Member/getuserinfo"), HttpMethod::GET, {},
                                   [self](const FResult &reply) {
                                       if (!self)
                                           return;
                                       // The bool is ignored: configure reads the stored profile
                                       // and leaves the header as it is when there is none. The
                                       // page is checked again here because this callback has its
                                       // own lifetime.
                                       BaseViewController::handleUserInfo(reply, [self](bool) {
                                           if (self)
                                               self->m_meView->configure();
                                       });
                                   });
    // Does not wait for the profile reply. It also means that the history view is built at the
    // first showing of the page, not at the first click on its tile.
    historyView()->reloadHistories();
}

void MeMianVC::handleMoreItem(int position) {
    // Positions follow the order of MeMainView's m_dataArr, so a change to that list must be
    // matched here. 2 and 3 open the same contact card, and a position outside 0 to 5 does
    // nothing.
    switch (position) {
    case 0:
        showOverHolder(historyView());
        break;
    case 1:
        requestShareWebsite();
        break;
    case 2:
    case 3:
        showOverHolder(contactView());
        break;
    case 4:
        showOverHolder(feekBackView());
        break;
    case 5:
        // Over the account page only, not the sidebar.
        tipView()->attach(this);
        break;
    default:
        break;
    }
}

void MeMianVC::showOverHolder(QWidget *overlay) {
    // A page without a parent has nothing to lay the overlay over, so the call does nothing; the
    // same goes for a widget that is not an OverlayView.
    QWidget *holder = parentWidget();
    if (!holder)
        return;
    if (auto *view = qobject_cast<OverlayView *>(overlay))
        view->attach(holder);
}

void MeMianVC::requestShareWebsite() {
    // The callback can use this directly, because fetch runs it only while its context, the page,
    // exists.
    SysConfigRequest::fetch(this, QStringLiteral("WEBSITE"),
                            [this](const FResult &reply) { handleWebsiteReply(reply); });
}

void MeMianVC::handleWebsiteReply(const FResult &reply) {
    if (const std::optional<QString> address = SysConfigRequest::firstValue(reply))
        showShareCard(*address);
}

QImage MeMianVC::resizeQRImage(const QString &text, int side) {
    return QrCodeImage::make(text, side);
}

void MeMianVC::showShareCard(const QString &address) {
    // The code and the profile are both obtained before the card is attached, so a failure of
    // either leaves the screen unchanged instead of showing a half-filled card.
    const QImage code = resizeQRImage(address, ShareAppAlertView::kCodeSide);
    if (code.isNull()) {
        logPrint(QStringLiteral("分享二维码无法生成"));
        return;
    }
    const std::optional<UserBaseModel> profile = UserBaseModel::stored();
    if (!profile)
        return;
    ShareAppAlertView *card = shareView();
    showOverHolder(card);
    card->titleLab()->setText(QStringLiteral("@") + profile->account);
    const QUrl avatar(profile->avatarAddress);
    if (avatar.isValid() && !avatar.isRelative())
        WebImageLoader::shared().load(card->headerImg(), avatar);
    card->codeImg()->setImage(code);
    card->urlString = address;
    // The card places its labels by their text size, so it is laid out again after the name has
    // been set.
    card->layoutNow();
}

void MeMianVC::deleteAccount() {
    QPointer<MeMianVC> self = this;
    FNetworkTool::shared().request(QStringLiteral("/api/member/offuser"), HttpMethod::GET, {},
                                   [self](const FResult &reply) {
                                       if (self)
                                           self->handleDeleteAccountReply(reply);
                                   });
}

void MeMianVC::handleDeleteAccountReply(const FResult &reply) {
    // The local data is cleared only after the backend has reported success; a failed request
    // leaves the stored sign-in as it was.
    if (!reply.isSuccess())
        return;
    // Nothing of the user stays behind: token, profile, remembered account and its password.
    UserDefaults::standard().remove(QStringLiteral("login_token"));
    UserBaseModel::store(std::nullopt);
    RememberedAccount::forget();
    VQGlobalOptionManager::shared().closeTranslateWindow();
    // This page goes with the home screen it sits in: switch once this call has returned.
    mainQueue().async([] {
        // Nothing of the page is captured, so this can run after the page is gone. Without a
        // showSignIn hook it does nothing.
        if (const auto &showSignIn = WindowHooks::shared().showSignIn)
            showSignIn(Qt::white);
    });
}

void MeMianVC::noTip() {
    // Tests the pointer instead of calling tipView(), which would build a new tip only to close
    // it.
    if (m_tipView)
        m_tipView->detach();
}
