#include "uikit/BaseViewController.h"

#include "core/UserBaseModel.h"
#include "home/ContactTipView.h"

BaseViewController::BaseViewController(QWidget *parent)
    : QWidget(parent) {
    resize(900, 600);
}

ContactTipView *BaseViewController::wexinView() {
    // Kept for the life of the page, hidden until the page lays it over a view.
    if (!m_wexinView) {
        m_wexinView = new ContactTipView(this);
        m_wexinView->hide();
    }
    return m_wexinView;
}

void BaseViewController::handleUserInfo(const FResult &result, const std::function<void(bool)> &completion) {
    if (!result.isSuccess()) {
        if (completion)
            completion(false);
        return;
    }
    UserBaseModel::store(UserBaseModel::fromReply(result.result()));
    if (completion)
        completion(true);
}

void BaseViewController::loadUserInfo(std::function<void(bool)> completion) {
    QPointer<BaseViewController> self(this);
    FNetworkTool::shared().request(QStringLiteral("/api/Member/getuserinfo"), HttpMethod::GET, {},
                                   [self, completion = std::move(completion)](const FResult &r) {
                                       if (self)
                                           handleUserInfo(r, completion);
                                   });
}

void BaseViewController::loadContactService(
    std::function<void(bool, const QList<ContactServiceModel> &)> completion) {
    QPointer<BaseViewController> self(this);
    FNetworkTool::shared().request(QStringLiteral("/api/LinkUs"), HttpMethod::GET, {},
                                   [self, completion = std::move(completion)](const FResult &r) {
                                       if (!self || !r.isSuccess() || r.reply.isUndefined())
                                           return;
                                       if (completion)
                                           completion(true, ContactServiceModel::serviceEntries(r.result()));
                                   });
}
