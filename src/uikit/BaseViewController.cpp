/*
 * Gives pages a lazily built contact overlay and two backend requests whose replies may arrive
 * after the page has gone. Each request captures a weak pointer to the page and tests it before
 * touching anything, so a late reply ends there. The profile reply goes through handleUserInfo,
 * which stores the profile before it reports the outcome.
 */
#include "uikit/BaseViewController.h"

#include "core/UserBaseModel.h"
#include "uikit/ContactTipView.h"

BaseViewController::BaseViewController(QWidget *parent)
    : QWidget(parent) {
    resize(900, 600);
}

// The member is a weak pointer, so if the overlay is ever deleted on its own, the next call builds
// a new one.
ContactTipView *BaseViewController::wexinView() {
    // Kept for the life of the page, hidden until the page lays it over a view.
    if (!m_wexinView) {
        m_wexinView = new ContactTipView(this);
        m_wexinView->hide();
    }
    return m_wexinView;
}

void BaseViewController::handleUserInfo(const FResult &result, const std::function<void(bool)> &completion) {
    // A reply without a usable profile (no "id") counts as a failed fetch: nothing is stored.
    const auto profile =
        result.isSuccess() ? UserBaseModel::fromFetchedResult(result.result()) : std::nullopt;
    if (profile)
        UserBaseModel::store(profile);
    // Runs after the store, so a callback that gets true can already read the new profile.
    if (completion)
        completion(profile.has_value());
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
                                       // A failed or undefined reply ends without calling
                                       // completion, unlike loadUserInfo, which reports false;
                                       // callers must not wait for an answer here.
                                       if (!self || !r.isSuccess() || r.reply.isUndefined())
                                           return;
                                       if (completion)
                                           completion(true, ContactServiceModel::serviceEntries(r.result()));
                                   });
}
