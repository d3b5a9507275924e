#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "core/ContactServiceModel.h"
#include "core/FNetworkTool.h"

class ContactTipView;

// The base of the full-window pages: a plain 900 × 600 view, a contact overlay created on
// first use, and the two backend calls the pages share (refreshing the stored profile,
// loading the customer-service contacts). A page that closes before a reply gets no callback.
class BaseViewController : public QWidget {
    Q_OBJECT
public:
    explicit BaseViewController(QWidget *parent = nullptr);

    int page = 1;
    int pageAll = 1;
    int pageSize = 100;
    bool isMore = false;

    ContactTipView *wexinView();

    // GET /api/Member/getuserinfo; on success the profile is stored and completion gets true.
    void loadUserInfo(std::function<void(bool)> completion);
    // GET /api/LinkUs; on success completion gets true and the entries of type 2.
    void loadContactService(std::function<void(bool, const QList<ContactServiceModel> &)> completion);

    // The shared handling of a profile reply: stores the profile on success.
    static void handleUserInfo(const FResult &result, const std::function<void(bool)> &completion);

private:
    QPointer<ContactTipView> m_wexinView;
};
