/*
 * Runs the home screen by turning clicks into a page swap, an overlay pinned over the screen, or a
 * separate window. Child views report positions or indexes, which HomeNavigation maps to a
 * feature, page or action. Pages and overlays are built at first use and held in QPointers, so a
 * destroyed one reads as null and can be built again. The stored AI flag decides both the docked
 * panel and the window's width. Replies, timers and window callbacks arrive later, so they check
 * for a vanished object or are tied to this one.
 */
#include "home/HomeVC.h"

#include <QDateTime>
#include <QUrl>

#include "core/AIInterviewModel.h"
#include "core/BackgroundTask.h"
#include "core/ChosenPicture.h"
#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "core/MeetingSettingsModel.h"
#include "core/PictureHistoryList.h"
#include "core/PictureHistoryModel.h"
#include "core/PictureHistoryPictures.h"
#include "core/PictureTranslationReply.h"
#include "core/SecretListModel.h"
#include "core/SystemSysSwitchModel.h"
#include "core/UserBaseModel.h"
#include "core/VersionAlertRule.h"
#include "core/VersionModel.h"
#include "home/AIPanelPlaceholder.h"
#include "home/ChatWKPage.h"
#include "home/HomeFeaturePages.h"
#include "home/HomeFeatureWindow.h"
#include "home/HomeHeaderView.h"
#include "home/HomeLeftView.h"
#include "home/HomeMainView.h"
#include "home/HomeNavigation.h"
#include "home/HomeStartupReplies.h"
#include "home/HomeTip1View.h"
#include "home/HomeTip2View.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"
#include "platform/web/WebShell.h"
#include "uikit/BaseViewController.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ContactCustomerAlertView.h"
#include "uikit/CustomTipView.h"
#include "uikit/EdgePin.h"
#include "uikit/FilePanel.h"
#include "uikit/HomeMainItemView.h"
#include "uikit/LoadingView.h"
#include "uikit/MainWindow.h"
#include "uikit/PageHooks.h"
#include "uikit/PictureCardPanel.h"
#include "uikit/TipAlertView.h"
#include "uikit/VQGlobalOptionManager.h"
#include "uikit/VersionForceAlertView.h"
#include "uikit/WebImageLoader.h"

namespace {

using Nav = HomeNavigation;
using Feature = HomeNavigation::Feature;

constexpr int kErrorTipMs = 1500;

// Style masks of the feature windows: 15 titled, closable, miniaturisable and resizable;
// 11 the same without the minimise button; 3 titled and closable.
constexpr int kMaskScreen = 15;
constexpr int kMaskFeature = 11;
constexpr int kMaskChat = 3;

MainWindow *mainWindow() {
    return MainWindow::shared();
}

// This is the stored choice. m_aiDocked is narrower: it also needs an AI page or a factory that
// can make one.
bool aiChatOn() {
    return Defaults::value(DefaultsKeys::aiChatFlag());
}

// The floating subtitle background as a colour with the given alpha.
QColor subtitleBackground(qreal alpha) {
    // The alpha of the user's colour is replaced, so each caller decides how much shows through.
    QColor c =
        VQGlobalOptionManager::translateWindowBackground(VQGlobalOptionManager::shared().backgroundColor());
    c.setAlphaF(alpha);
    return c;
}

} // namespace

HomeVC::HomeVC(QWidget *parent)
    : LayoutView(parent) {
    // Loading happens during construction, so the start-up requests are already under way before
    // the screen is first shown.
    viewDidLoad();
}

HomeVC::~HomeVC() {
    // The screen-translation window lives as long as the home screen; the other feature
    // windows stay open on their own.
    delete m_screenWindow;
    // Overlays that took themselves away are held by nothing else.
    const QList<QWidget *> overlays = {
        m_tip1View,     m_tip2View,    m_loadingView,      m_errorView,         m_contactView, m_versionView,
        m_documentView, m_pictureView, m_interviewSetView, m_pictureDetailView, m_historyView, m_lookImgView};
    // An overlay that still has a parent is deleted by Qt together with that parent, and one
    // already destroyed reads as null.
    for (QWidget *overlay : overlays)
        if (overlay && !overlay->parent())
            delete overlay;
}

// ---------------------------------------------------------------- views

template <typename T> T *HomeVC::hiddenView(QPointer<T> &slot) {
    // Fills the slot at first use and again if the earlier widget was destroyed. The explicit hide
    // matters because Qt shows children that were not hidden when their parent is first shown.
    if (!slot) {
        slot = new T(this);
        slot->hide();
    }
    return slot;
}

HomeHeaderView *HomeVC::headerView() {
    if (!m_headerView) {
        m_headerView = new HomeHeaderView(this);
        connect(m_headerView->cleanButton(), &QPushButton::clicked, this, &HomeVC::cleanAction);
    }
    return m_headerView;
}

HomeLeftView *HomeVC::leftView() {
    if (!m_leftView) {
        m_leftView = new HomeLeftView(this);
        // The callback is stored in another object, so it holds a weak pointer and does nothing
        // once this screen is gone.
        QPointer<HomeVC> self(this);
        m_leftView->didSelectItem = [self](int index) {
            if (self)
                self->didSelectLeftItem(index);
        };
    }
    return m_leftView;
}

HomeMainView *HomeVC::mainView() {
    if (!m_mainView) {
        m_mainView = new HomeMainView(this);
        QPointer<HomeVC> self(this);
        // The two tile sections number their tiles separately, so position 3 means the picture
        // panel here but customer service in moreView. Each section therefore needs its own
        // handler.
        m_mainView->cyView()->didSelectItem = [self](int position) {
            if (self)
                self->openFeature(position);
        };
        m_mainView->didSelectItem = [self](int position) {
            if (self)
                self->handleBannerTap(position);
        };
        m_mainView->moreView()->didSelectItem = [self](int position) {
            if (self)
                self->openMoreItem(position);
        };
    }
    return m_mainView;
}

HomeTip1View *HomeVC::tip1View() {
    // The action is attached only when the view is built, so opening the confirmation again does
    // not add a second one. hiddenView fills the slot by reference, which makes the return below
    // valid.
    if (!m_tip1View)
        ClickRecognizer::attach(hiddenView(m_tip1View)->sureBtn(), this, [this] { logout(); });
    return m_tip1View;
}

HomeTip2View *HomeVC::tip2View() {
    return hiddenView(m_tip2View);
}

LoadingView *HomeVC::loadingView() {
    return hiddenView(m_loadingView);
}

CustomTipView *HomeVC::errorView() {
    return hiddenView(m_errorView);
}

ContactCustomerAlertView *HomeVC::contactView() {
    return hiddenView(m_contactView);
}

VersionForceAlertView *HomeVC::versionView() {
    return hiddenView(m_versionView);
}

// Builds a page from its factory at first use. Without a factory the result is null and callers
// have to allow for that; a factory that returned null is asked again next time. The hide after
// setParent keeps the page from appearing together with the home screen.
QWidget *HomeVC::lazyPage(QPointer<QWidget> &slot, const std::function<QWidget *(HomeVC *)> &make) {
    if (!slot && make) {
        slot = make(this);
        if (slot) {
            slot->setParent(this);
            slot->hide();
        }
    }
    return slot;
}

QWidget *HomeVC::documentView() {
    return lazyPage(m_documentView, HomeFeaturePages::shared().documentOverlay);
}
QWidget *HomeVC::pictureView() {
    // Has to be read before lazyPage fills the slot, since the click actions may be attached only
    // once per panel.
    const bool fresh = !m_pictureView;
    QWidget *card = lazyPage(m_pictureView, HomeFeaturePages::shared().pictureOverlay);
    if (fresh) {
        if (PictureCardPanel *panel = pictureCard()) {
            ClickRecognizer::attach(panel->historyControl(), this, [this] { showPictureHistory(); });
            ClickRecognizer::attach(panel->uploadControl(), this, [this] { pickPicture(); });
            ClickRecognizer::attach(panel->startControl(), this, [this] { startPictureTranslation(); });
            ClickRecognizer::attach(panel->pictureControl(), this, [this] { lookPicture(); });
        }
    }
    return card;
}
PictureCardPanel *HomeVC::pictureCard() {
    // The cast gives null both when no panel has been built and when the factory made some other
    // kind of widget, so callers need a single check.
    return dynamic_cast<PictureCardPanel *>(m_pictureView.data());
}
QWidget *HomeVC::pictureDetailView() {
    return lazyPage(m_pictureDetailView, HomeFeaturePages::shared().pictureDetailOverlay);
}
QWidget *HomeVC::historyView() {
    return lazyPage(m_historyView, HomeFeaturePages::shared().pictureHistoryOverlay);
}
QWidget *HomeVC::lookImgView() {
    return lazyPage(m_lookImgView, HomeFeaturePages::shared().pictureViewerOverlay);
}
QWidget *HomeVC::interviewSetView() {
    return lazyPage(m_interviewSetView, HomeFeaturePages::shared().interviewSetupOverlay);
}
QWidget *HomeVC::meVC() {
    return lazyPage(m_meVC, HomeFeaturePages::shared().accountPage);
}
QWidget *HomeVC::settingVC() {
    return lazyPage(m_settingVC, HomeFeaturePages::shared().settingsPage);
}
QWidget *HomeVC::versionVC() {
    return lazyPage(m_versionVC, HomeFeaturePages::shared().updatePage);
}
QWidget *HomeVC::aiWebVC() {
    // Taken before lazyPage fills the slot, so replacing the placeholder and docking happen only
    // on the call that builds the page.
    const bool fresh = !m_aiWebVC;
    QWidget *page = lazyPage(m_aiWebVC, HomeFeaturePages::shared().aiChat);
    if (fresh && page) {
        // The page takes the placeholder's place (which may be telling that it was drawn).
        if (m_aiPlaceholder) {
            m_aiPlaceholder->hide();
            // This can run inside the placeholder's own drawnOnce signal, where deleting the
            // sender at once would destroy an object still in use.
            m_aiPlaceholder->deleteLater();
        }
        // The clean button can also have the page built while the panel is off; the page then
        // stays hidden.
        if (m_aiDocked)
            dockAIPanel(page);
    }
    return page;
}

QWidget *HomeVC::aiPanel() {
    // The real page wins as soon as it exists. Until then the placeholder is docked, and its first
    // drawing triggers the building of the page, which takes over the place.
    if (m_aiWebVC)
        return m_aiWebVC;
    if (!m_aiPlaceholder) {
        m_aiPlaceholder = new AIPanelPlaceholder(this);
        m_aiPlaceholder->hide();
        // The docked state is checked when the signal arrives, because the switch may have been
        // turned off since the placeholder was made. In that case the page is not built.
        connect(m_aiPlaceholder, &AIPanelPlaceholder::drawnOnce, this, [this] {
            if (m_aiDocked)
                aiWebVC();
        });
    }
    return m_aiPlaceholder;
}

// ---------------------------------------------------------------- life cycle and layout

void HomeVC::viewDidLoad() {
    // The smallest size is 180 + 800 = 980 wide and 50 + 550 = 600 high, enough for sidebar,
    // content and header without the AI panel.
    setMinimumSize(Nav::kSidebarWidth + Nav::kContentWidth, Nav::kHeaderHeight + Nav::kContentHeight);
    if (MainWindow *w = mainWindow())
        w->setBackgroundColor(Qt::white);
    // The header must exist before placeContent and dockAIPanel run, because both stack their
    // widget under it.
    headerView()->show();
    leftView()->show();
    placeContent(mainView());
    m_shownIndex = 0;
    // Qt emits clicked for a user's click but not for setChecked, so code that sets the box to
    // match the stored flag does not flip that flag.
    connect(headerView()->aiSwitch(), &QCheckBox::clicked, this, &HomeVC::toggleAISwitch);
    sendStartupRequests();
    applyAISwitch();
    headerView()->updateCleanButton();
}

void HomeVC::viewWillAppear() {
    // Reached from each show event, so a screen that is hidden and shown again asks for the
    // version again.
    checkVersion();
}

void HomeVC::showEvent(QShowEvent *event) {
    // The window takes home's width (with the AI panel while it is on) before home is drawn.
    if (!m_sizedWindow && mainWindow() && mainWindow()->contentViewController() == this) {
        // Sizing is done once, so a later show does not undo a width the user has chosen. If this
        // screen is not yet the window's content, the flag stays false and the next show tries
        // again.
        m_sizedWindow = true;
        resizeForAIPanel();
    }
    LayoutView::showEvent(event);
    viewWillAppear();
}

void HomeVC::layoutSubviews() {
    const int below = Nav::kHeaderHeight;
    // A view lower than the 50 pixel header would otherwise give the parts below it a negative
    // height.
    const int h = std::max(0, height() - below);
    if (m_headerView)
        m_headerView->setGeometry(0, 0, width(), below);
    if (m_leftView)
        m_leftView->setGeometry(0, below, Nav::kSidebarWidth, h);
    if (m_currentPage)
        m_currentPage->setGeometry(Nav::kSidebarWidth, below, Nav::kContentWidth, h);
    // At the window's full width of 1300 the panel starts at 1300 - 320 = 980, just where sidebar
    // and content end. In a narrower view it overlaps the content's right side.
    if (QWidget *panel = m_aiDocked ? aiPanel() : nullptr)
        panel->setGeometry(width() - Nav::kAIPanelWidth, below, Nav::kAIPanelWidth, h);
}

void HomeVC::placeContent(QWidget *page) {
    // Set before layoutNow, because layoutSubviews positions only the current page. A null page,
    // from a missing factory, leaves the content area empty.
    m_currentPage = page;
    if (!page)
        return;
    // Qt hides a widget when it moves to a new parent, so show has to come after this call.
    page->setParent(this);
    page->show();
    // Beneath the overlays that may be up.
    page->stackUnder(m_headerView);
    layoutNow();
}

void HomeVC::showOverlay(QWidget *overlay) {
    // A null overlay comes from a missing factory; the click then has no effect.
    if (overlay)
        EdgePin::addAndPin(overlay, this);
}

// ---------------------------------------------------------------- page switcher

void HomeVC::didSelectLeftItem(int index) {
    // Holds the last index clicked, which after a sign-out click is 7, while m_shownIndex still
    // names the page that is displayed.
    selectIndex = index;
    showSelectedPage();
}

void HomeVC::showSelectedPage() {
    // Index 7 skips this block, so the confirmation appears over an unchanged page and sidebar.
    // Index 2 does enter it but has no page, which leaves the content area empty.
    if (Nav::replacesPage(selectIndex)) {
        leftView()->selectIndex = selectIndex;
        leftView()->updateSelection();
        mainView()->hide();
        // The getters build missing pages, so the first switch creates all three, not just the
        // chosen one. A page without a factory is null and is skipped.
        for (QWidget *page : {meVC(), settingVC(), versionVC()})
            if (page)
                page->hide();
        // Cleared so that the layout does not go on positioning a hidden page when the new index
        // has none.
        m_currentPage = nullptr;
        m_shownIndex = selectIndex;
    }
    switch (Nav::pageAt(selectIndex)) {
    case Nav::Page::tools:
        placeContent(mainView());
        break;
    case Nav::Page::account:
        placeContent(meVC());
        break;
    case Nav::Page::settings:
        placeContent(settingVC());
        break;
    case Nav::Page::update:
        placeContent(versionVC());
        break;
    case Nav::Page::signOutConfirmation:
        showOverlay(tip1View());
        break;
    case Nav::Page::none:
        break;
    }
}

// ---------------------------------------------------------------- AI chat panel

void HomeVC::applyAISwitch() {
    // The page is built when it is first shown (its web engine is heavy); until then a
    // placeholder holds its place.
    m_aiDocked = aiChatOn() && (m_aiWebVC || HomeFeaturePages::shared().aiChat);
    // Either one may have been docked before. The pointers are read directly, because aiPanel and
    // aiWebVC would build a widget merely to hide it.
    for (QWidget *panel :
         {static_cast<QWidget *>(m_aiWebVC.data()), static_cast<QWidget *>(m_aiPlaceholder.data())})
        if (panel)
            panel->hide();
    if (m_aiDocked)
        dockAIPanel(aiPanel());
}

void HomeVC::dockAIPanel(QWidget *panel) {
    panel->show();
    panel->stackUnder(m_headerView);
    // The panel gets its geometry only in layoutSubviews, which reads m_aiDocked, so that flag
    // must already be true.
    layoutNow();
}

QWidget *HomeVC::dockedAIPage() const {
    // Null while the panel is off and also while the placeholder stands in, so a result means the
    // real page is on screen.
    return m_aiDocked ? m_aiWebVC.data() : nullptr;
}

QWidget *HomeVC::dockedAIPlaceholder() const {
    return m_aiDocked && !m_aiWebVC ? m_aiPlaceholder.data() : nullptr;
}

void HomeVC::toggleAISwitch() {
    // Stored first, since applyAISwitch and resizeForAIPanel read the flag back instead of
    // receiving it. In the opposite order they would act on the old state.
    Defaults::set(DefaultsKeys::aiChatFlag(), !aiChatOn());
    applyAISwitch();
    headerView()->updateCleanButton();
    resizeForAIPanel();
}

void HomeVC::resizeForAIPanel() {
    MainWindow *w = mainWindow();
    // While another page fills the window, its width is not this screen's to change. Otherwise it
    // becomes 1300 with the AI flag on and 1000 with it off.
    if (!w || w->contentViewController() != this)
        return;
    // Origin and height stay; the window is not centred again.
    w->resize(Nav::mainWindowWidth(aiChatOn()), w->height());
}

void HomeVC::cleanAction() {
    const auto &clear = HomeFeaturePages::shared().clearAIChat;
    // The test order matters: aiWebVC builds the page if needed, which is skipped when there is no
    // function to clear it.
    if (clear && aiWebVC())
        clear(aiWebVC());
}

// ---------------------------------------------------------------- sign-out

void HomeVC::logout() {
    // The session data is removed before the sign-in page is made, so that page starts without a
    // token or profile. This happens even when there is no main window to show it in.
    UserDefaults::standard().remove(QStringLiteral("login_token"));
    UserBaseModel::store(std::nullopt);
    VQGlobalOptionManager::shared().closeTranslateWindow();
    MainWindow *w = mainWindow();
    if (!w)
        return;
    w->setBackgroundColor(Qt::white);
    // Drops this home screen; open feature windows stay open.
    if (QWidget *page = PageHooks::make(PageHooks::shared().signInPage))
        w->setContentViewController(page);
}

// ---------------------------------------------------------------- tiles, banners, windows

void HomeVC::openFeature(int position) {
    const std::optional<Feature> feature = Nav::commonFeatureAt(position);
    if (!feature)
        return;
    const HomeFeaturePages &pages = HomeFeaturePages::shared();
    switch (*feature) {
    case Feature::liveSubtitles:
        // This window belongs to the option manager, not to this screen, which is why logout asks
        // the manager to close it.
        VQGlobalOptionManager::shared().openTranslateWindow();
        break;
    case Feature::screenTranslation:
        // The feature windows are brought up by this call whether they are new, hidden or
        // minimised.
        if (HomeFeatureWindow *w = screenWindow())
            w->deminiaturize();
        break;
    case Feature::document:
        showOverlay(documentView());
        break;
    case Feature::picture:
        showOverlay(pictureView());
        break;
    case Feature::headphones:
        showInterpretationWindow(m_headphonesWindow, pages.headphones, pages.stopHeadphones);
        break;
    case Feature::mobileNotice:
        showOverlay(tip2View());
        break;
    case Feature::speechRecognition:
        showInterpretationWindow(m_speechWindow, pages.speechRecognition, pages.stopSpeechRecognition);
        break;
    case Feature::interviewSetup:
        showOverlay(interviewSetView());
        break;
    case Feature::meeting:
        // makeMeetingWindow calls the factory without a check of its own, and calling an empty
        // std::function throws.
        if (pages.meeting)
            showFeatureWindow(m_meetingWindow, [this] { return makeMeetingWindow(); });
        break;
    // commonFeatureAt does not return contact; the case keeps the switch complete over the enum.
    case Feature::contact:
        break;
    }
}

void HomeVC::openMoreItem(int position) {
    if (Nav::moreItemAt(position) == Feature::contact)
        showOverlay(contactView());
    else
        showOverlay(tip2View());
}

void HomeVC::handleBannerTap(int position) {
    // The position was reported by the view, so it is checked against the current list before use.
    // An empty list rejects any position.
    if (position < 0 || position >= bannerArr.size())
        return;
    const HomeBannerModel banner = bannerArr.at(position);
    switch (Nav::bannerAction(banner.type)) {
    case Nav::BannerAction::openWebAddress:
        openWebAddress(banner.address);
        break;
    case Nav::BannerAction::openChatWindow:
        // Queued so that the window opens outside the banner's click callback.
        mainQueue().async(this, [this] { openChatWindow(); });
        break;
    case Nav::BannerAction::none:
        break;
    }
}

void HomeVC::openWebAddress(const QString &address) {
    // StrictMode leaves a malformed address invalid instead of repairing it. The openable check
    // comes first, so openExternally is not called for an address that failed it, and both
    // failures end in the same log line.
    const QUrl url(address, QUrl::StrictMode);
    // Only web addresses go to the browser; a banner can name nothing else.
    if (!WebShell::isExternallyOpenable(url) || !WebShell::openExternally(url)) {
        logPrint(QStringLiteral("无法打开网页"));
        return;
    }
    logPrint(QStringLiteral("已打开网页"));
}

void HomeVC::openChatWindow() {
    // Kept by nothing: each click opens another chat window, released when it closes.
    auto *window = new HomeFeatureWindow({QSize(700, 600), kMaskChat, Qt::white, false});
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *page = new ChatWKPage;
    page->resize(700, 600);
    window->setContentViewController(page);
    window->deminiaturize();
}

HomeFeatureWindow *HomeVC::screenWindow() {
    const auto &make = HomeFeaturePages::shared().screenTranslation;
    // The window is built once and reused, and without a factory the result is null, which
    // openFeature checks. The content page is made only together with its window.
    if (!m_screenWindow && make) {
        // No delegate: closing only hides it, and the next click shows the same window.
        m_screenWindow =
            new HomeFeatureWindow({QSize(800, 350), kMaskScreen, subtitleBackground(0.3), false});
        m_screenWindow->setContentViewController(make(this));
    }
    return m_screenWindow;
}

HomeFeatureWindow *HomeVC::makeDelegatedWindow(QSize size, QColor background, bool floating, QWidget *content,
                                               const HomeFeaturePages::Stop &stop) {
    auto *window = new HomeFeatureWindow({size, kMaskFeature, background, floating});
    window->setContentViewController(content);
    // The window can outlive this screen, so the callback keeps a weak pointer and its own copy of
    // stop. While the screen exists, its windowShouldClose stops the feature and clears the slot;
    // afterwards the callback does the stopping itself.
    QPointer<HomeVC> self(this);
    window->windowShouldClose = [self, stop](HomeFeatureWindow *w) {
        if (self)
            return self->windowShouldClose(w);
        // The home screen that built the window is gone (signed out): the feature still stops.
        if (stop && w->contentViewController())
            stop(w->contentViewController());
        // The window is still inside its own close callback, so its deletion has to wait for the
        // event loop.
        w->deleteLater();
        return true;
    };
    return window;
}

void HomeVC::showFeatureWindow(QPointer<HomeFeatureWindow> &slot,
                               const std::function<HomeFeatureWindow *()> &build) {
    // A window that is still open is reused, so a second click does not start the feature twice.
    // Closing clears the slot, and the next click builds a new window.
    if (!slot)
        slot = build();
    if (slot)
        slot->deminiaturize();
}

void HomeVC::showInterpretationWindow(QPointer<HomeFeatureWindow> &slot, const HomeFeaturePages::Make &make,
                                      const HomeFeaturePages::Stop &stop) {
    if (!make)
        return;
    // The references captured here stay valid because showFeatureWindow calls the function before
    // returning. It is called only for an empty slot, so the page is not made when a window
    // already exists.
    showFeatureWindow(slot, [&] {
        return makeDelegatedWindow({800, 350}, Qt::white, false, make(this), stop);
    });
}

HomeFeatureWindow *HomeVC::makeMeetingWindow() {
    // Reading the settings migrates an old background and stores the result; the meeting page
    // colours its window from them.
    MeetingSettingsModel::load();
    const HomeFeaturePages &pages = HomeFeaturePages::shared();
    return makeDelegatedWindow({1000, 600}, Qt::white, false, pages.meeting(this), pages.stopMeeting);
}

void HomeVC::startInterview(const AIInterviewModel &model) {
    const auto &make = HomeFeaturePages::shared().interview;
    // One interview window exists at a time: while it is open, a new model is ignored and the
    // window is merely brought up.
    if (m_aiIntervireWindow || !make) {
        if (m_aiIntervireWindow)
            m_aiIntervireWindow->deminiaturize();
        return;
    }
    // Unlike the other delegated windows, this one floats and has a translucent background, at
    // alpha 0.7.
    m_aiIntervireWindow = makeDelegatedWindow({1000, 600}, subtitleBackground(0.7), true, make(this, model),
                                              HomeFeaturePages::shared().stopInterview);
    m_aiIntervireWindow->deminiaturize();
}

bool HomeVC::windowShouldClose(QWidget *window) {
    const HomeFeaturePages &pages = HomeFeaturePages::shared();
    // The feature is stopped first, while the slot still leads to its page. Clearing the slot at
    // once lets the next click build a new window even though the old one is deleted later.
    const auto stopAndForget = [window](QPointer<HomeFeatureWindow> &slot,
                                        const HomeFeaturePages::Stop &stop) {
        if (stop && slot->contentViewController())
            stop(slot->contentViewController());
        slot = nullptr;
        window->deleteLater();
    };
    if (window == m_headphonesWindow)
        stopAndForget(m_headphonesWindow, pages.stopHeadphones);
    else if (window == m_speechWindow)
        stopAndForget(m_speechWindow, pages.stopSpeechRecognition);
    else if (window == m_aiIntervireWindow)
        stopAndForget(m_aiIntervireWindow, pages.stopInterview);
    else if (window == m_meetingWindow)
        stopAndForget(m_meetingWindow, pages.stopMeeting);
    // A window found in no slot may close too, with nothing stopped.
    return true;
}

// ---------------------------------------------------------------- start-up requests

void HomeVC::sendStartupRequests() {
    // The four requests are independent and their replies may arrive in any order, so no handler
    // may rely on another's result. Each reply is dropped if the screen has gone by then.
    FNetworkTool &net = FNetworkTool::shared();
    QPointer<HomeVC> self(this);
    net.request(QStringLiteral("/api/Member/getuserinfo"), HttpMethod::GET, {}, [self](const FResult &r) {
        if (!self)
            return;
        // The outcome passed to the callback is ignored: the avatar is drawn from whatever profile
        // is stored at that moment. The screen is checked again because the callback is a separate
        // call.
        BaseViewController::handleUserInfo(r, [self](bool) {
            if (self)
                self->refreshAvatar();
        });
    });
    net.request(QStringLiteral("/api/SecretKey/GetDefaultList"), HttpMethod::GET, {},
                [self](const FResult &r) {
                    if (self)
                        self->handleSecretList(r);
                });
    net.request(QStringLiteral("/api/banner/getlist"), HttpMethod::GET, {}, [self](const FResult &r) {
        if (self)
            self->handleBannerList(r);
    });
    net.request(QStringLiteral("/api/SysConfig/GetSysSwitch"), HttpMethod::GET, {}, [self](const FResult &r) {
        if (self)
            self->handleSysSwitch(r);
    });
}

void HomeVC::refreshAvatar() {
    const std::optional<UserBaseModel> profile = UserBaseModel::stored();
    // Without a stored profile the avatar stays as it is. With a profile whose address cannot be
    // opened, the old picture is cleared and the view hidden.
    if (!profile)
        return;
    ImageView *avatar = headerView()->headerImg();
    const QUrl url(profile->avatarAddress);
    if (!WebShell::isExternallyOpenable(url)) {
        avatar->clearImage();
        avatar->hide();
        return;
    }
    // Undoes the hiding of an earlier call that had no usable address.
    avatar->show();
    WebImageLoader::shared().load(avatar, url);
}

void HomeVC::handleSecretList(const FResult &result) {
    // A failed request leaves the list stored earlier in place. On success the whole envelope is
    // passed on, not just its result as in the other handlers, because the local flag lies beside
    // the result.
    if (!result.isSuccess())
        return;
    // Keys stay as received; they are decrypted in memory where a service needs them.
    Defaults::set(SecretListModel::listKey(), HomeStartupReplies::serviceEntries(result.reply));
}

void HomeVC::handleBannerList(const FResult &result) {
    if (!result.isSuccess())
        return;
    // The list and the picture addresses keep the same order and length, since handleBannerTap
    // uses the position of a clicked picture as an index into this list. Filtering only one of
    // them would open the wrong banner.
    bannerArr = HomeBannerModel::listFromReply(result.result());
    QStringList pictures;
    for (const HomeBannerModel &banner : bannerArr)
        pictures.append(banner.bannerUrl);
    mainView()->setBannerArr(pictures);
}

void HomeVC::handleSysSwitch(const FResult &result) {
    // On failure the switches stored earlier stay in force.
    if (!result.isSuccess())
        return;
    Defaults::set(SystemSysSwitchModel::key(), SystemSysSwitchModel::fromReply(result.result()));
}

void HomeVC::checkVersion() {
    QPointer<HomeVC> self(this);
    FNetworkTool::shared().request(QStringLiteral("/api/sysversion/getversion"), HttpMethod::GET, {},
                                   [self](const FResult &r) {
                                       if (self)
                                           self->handleVersionReply(r);
                                   });
}

void HomeVC::handleVersionReply(const FResult &result) {
    if (!result.isSuccess())
        return;
    const VersionModel model = VersionModel::fromReply(result.result());
    // The rule weighs the reply against the running version; when it declines, the overlay is not
    // even built.
    if (!VersionAlertRule::homePresents(model, VersionModel::runningVersion()))
        return;
    showOverlay(versionView());
    versionView()->setModel(model);
}

// ---------------------------------------------------------------- picture translation

QString HomeVC::pictureTranslationPath(const LanguageListModel &source, const LanguageListModel &target) {
    return PictureTranslationReply::path(source, target);
}

void HomeVC::pickPicture() {
    QPointer<HomeVC> self(this);
    // The callback may come after the screen has gone, hence the weak pointer.
    FilePanel::open(this, QStringLiteral("图片 (*.jpeg *.png *.jpg)"), [self](const QStringList &paths) {
        if (self)
            self->handlePickedPicture(paths);
    });
}

void HomeVC::handlePickedPicture(const QStringList &paths) {
    if (paths.isEmpty())
        return; // cancelled: the earlier picture stays
    // If several files were picked, only the first is used.
    const QString path = paths.first();
    // A large picture takes a while to decode; the screen stays responsive meanwhile.
    BackgroundTask::run<ChosenPicture::Result>(
        this, [path] { return ChosenPicture::read(path); },
        [this](const ChosenPicture::Result &chosen) {
            // A null picture marks a failed read, and its error text is shown while the card keeps
            // what it had. The card is looked up only now, since it may have been destroyed during
            // decoding.
            if (chosen.picture.isNull()) {
                showErrorBriefly(chosen.error);
                return;
            }
            if (PictureCardPanel *card = pictureCard())
                card->setChosenPicture(chosen.picture, chosen.file);
        });
}

void HomeVC::startPictureTranslation() {
    PictureCardPanel *card = pictureCard();
    if (!card)
        return;
    const QImage picture = card->chosenPicture();
    // A missing picture is reported on the card, whereas a language that is not set ends the call
    // silently.
    if (picture.isNull()) {
        TipAlertView::shared().showTip(card->cardView(), QStringLiteral("请上传图片"),
                                       QStringLiteral("确定"));
        return;
    }
    const auto source = card->sourceLanguage();
    const auto target = card->targetLanguage();
    if (!source || !target)
        return;
    translatePicture(picture, card->chosenFile(), *source, *target);
}

void HomeVC::showPictureHistory() {
    QWidget *list = historyView();
    if (!list)
        return;
    showOverlay(list);
    // The records are read anew at each opening, so a translation stored since the last time is
    // included.
    if (const auto &show = HomeFeaturePages::shared().showPictureRecords)
        show(list, PictureHistoryList::read());
}

void HomeVC::lookPicture() {
    QWidget *viewer = lookImgView();
    PictureCardPanel *card = pictureCard();
    if (!viewer || !card)
        return;
    showOverlay(viewer);
    // The viewer also opens when no picture has been chosen; the function then receives a null
    // image.
    if (const auto &show = HomeFeaturePages::shared().showPicture)
        show(viewer, card->chosenPicture());
}

void HomeVC::translatePicture(const QImage &picture, const QByteArray &file, const LanguageListModel &source,
                              const LanguageListModel &target) {
    // The same overlay serves each translation. Its animation runs until finishLoading, which
    // handlePictureTranslation must reach on each of its ways out, or the overlay would stay up.
    LoadingView *loading = loadingView();
    loading->tipLab()->setText(QStringLiteral("识别中..."));
    loading->progressLab()->startAnimation();
    showOverlay(loading);
    // The upload uses the decoded picture; the file's bytes are only carried along for the history
    // record. Copies are captured, so the record gets the languages in force at the start even if
    // the card's choice changes meanwhile.
    QPointer<HomeVC> self(this);
    FNetworkTool::shared().uploadImage(pictureTranslationPath(source, target), picture, {},
                                       [self, file, source, target](const FResult &r) {
                                           if (self)
                                               self->handlePictureTranslation(r, file, source, target);
                                       });
}

void HomeVC::handlePictureTranslation(const FResult &result, const QByteArray &chosen,
                                      const LanguageListModel &source, const LanguageListModel &target) {
    // Called once on each path: after a failed request, after an error in the reply, or when the
    // worker is done.
    const auto finishLoading = [this] {
        loadingView()->progressLab()->stopAnimation();
        EdgePin::removeFromSuperview(loadingView());
    };
    if (!result.isSuccess()) {
        finishLoading();
        showErrorBriefly(result.timedOut ? PictureTranslationReply::timedOutText()
                                         : QStringLiteral("翻译失败"));
        return;
    }
    // A request can succeed while its result still carries an error, so this second check is
    // needed before a record is made.
    if (const auto error = PictureTranslationReply::errorText(result.result())) {
        finishLoading();
        showErrorBriefly(*error);
        return;
    }
    // Both pictures are written to the record's files on a worker thread; the loading overlay
    // stays until the record is stored.
    const QJsonValue reply = result.result();
    // The time and folder are fixed here, so the worker handles only copies and reads nothing from
    // this object.
    const QDateTime now = QDateTime::currentDateTime();
    const QString folder = PictureHistoryPictures::folder();
    BackgroundTask::run<std::optional<PictureHistoryModel>>(
        this,
        [reply, chosen, source, target, now, folder] {
            return PictureTranslationReply::record(reply, chosen, source, target, now, folder);
        },
        [this, finishLoading](const std::optional<PictureHistoryModel> &record) {
            // Runs before the record is examined, so the overlay goes away on success and failure
            // alike.
            finishLoading();
            if (!record) {
                // No usable translated picture: nothing is stored.
                showErrorBriefly(QStringLiteral("翻译失败"));
                return;
            }
            // Stored before the detail page is looked up, so the translation is in the history
            // even when no such page can be made.
            PictureHistoryList::append(*record);
            QWidget *detail = pictureDetailView();
            if (!detail)
                return;
            // As with the history list, the page is put on screen first and then filled.
            showOverlay(detail);
            if (const auto &show = HomeFeaturePages::shared().showPictureRecord)
                show(detail, *record);
        });
}

void HomeVC::showErrorBriefly(const QString &text) {
    CustomTipView *tip = errorView();
    tip->tipLab()->setText(text);
    showOverlay(tip);
    // The tip may be destroyed before the 1500 milliseconds are over; the weak pointer then reads
    // as null and the timer does nothing.
    QPointer<CustomTipView> shown(tip);
    mainQueue().after(kErrorTipMs, this, [shown] {
        if (shown)
            EdgePin::removeFromSuperview(shown);
    });
}
