#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/FNetworkTool.h"
#include "core/LanguageListModel.h"
#include "home/HomeBannerModel.h"
#include "home/HomeFeatureWindow.h"
#include "uikit/LayoutView.h"

struct AIInterviewModel;
class AIPanelPlaceholder;
class ContactCustomerAlertView;
class CustomTipView;
class HomeHeaderView;
class HomeLeftView;
class HomeMainView;
class HomeTip1View;
class HomeTip2View;
class LoadingView;
class PictureCardPanel;
class VersionForceAlertView;

// The home screen of a signed-in user, the main window's content: the header on top, the
// sidebar on the left, the home page or a sidebar page in the content area and the AI chat
// page docked at the right while the AI switch is on. It sends the start-up requests, checks
// for updates each time it appears, and opens the features from its tiles and banners. It is
// also the delegate of the feature windows it builds: closing one stops that feature.
class HomeVC : public LayoutView {
    Q_OBJECT
public:
    explicit HomeVC(QWidget *parent = nullptr);
    ~HomeVC() override;

    // The banners of the last banner reply; a banner position of the home page indexes it.
    QList<HomeBannerModel> bannerArr;
    // The sidebar index whose page is shown (7 asks to confirm the sign-out).
    int selectIndex = 0;

    // Views, each created on first use.
    HomeHeaderView *headerView();
    HomeLeftView *leftView();
    HomeMainView *mainView();
    HomeTip1View *tip1View();
    HomeTip2View *tip2View();
    LoadingView *loadingView();
    CustomTipView *errorView();
    ContactCustomerAlertView *contactView();
    VersionForceAlertView *versionView();
    // Pages and overlays of other features; nullptr while that feature has no page.
    QWidget *documentView();
    QWidget *pictureView();
    // The picture card's interface while the card is a PictureCardPanel.
    PictureCardPanel *pictureCard();
    QWidget *pictureDetailView();
    QWidget *historyView();
    QWidget *lookImgView();
    QWidget *interviewSetView();
    QWidget *meVC();
    QWidget *settingVC();
    QWidget *versionVC();
    // The AI chat page, built on first call.
    QWidget *aiWebVC();

    // Feature windows: the screen-translation window is kept once built; the others exist
    // while they are open.
    HomeFeatureWindow *screenWindow();
    HomeFeatureWindow *headphonesWindow() const { return m_headphonesWindow; }
    HomeFeatureWindow *speechWindow() const { return m_speechWindow; }
    HomeFeatureWindow *aiIntervireWindow() const { return m_aiIntervireWindow; }
    HomeFeatureWindow *meetingWindow() const { return m_meetingWindow; }

    // Page switcher.
    void showSelectedPage();
    void didSelectLeftItem(int index);
    // The index whose page fills the content area, and that page (nullptr when the page's
    // feature has none yet).
    int shownIndex() const { return m_shownIndex; }
    QWidget *currentPage() const { return m_currentPage; }

    // AI chat panel.
    void applyAISwitch();
    void resizeForAIPanel();
    void toggleAISwitch();
    // The docked AI page while it is docked, once built.
    QWidget *dockedAIPage() const;
    // What holds the docked page's place until the page is built.
    QWidget *dockedAIPlaceholder() const;

    // Sign-out: token and profile gone, floating window closed, the sign-in page shown.
    void logout();
    // The header's "清空": clears the AI conversation.
    void cleanAction();

    // Tiles and banners.
    void openFeature(int position);
    void openMoreItem(int position);
    void handleBannerTap(int position);
    void startInterview(const AIInterviewModel &model);
    HomeFeatureWindow *makeMeetingWindow();
    // Opens an http or https address in the browser; anything else is only logged.
    void openWebAddress(const QString &address);
    void openChatWindow();
    // Delegate of the feature windows: stops the closing window's feature and forgets the
    // window. Always lets it close.
    bool windowShouldClose(QWidget *window);

    // Start-up requests and the version check.
    void sendStartupRequests();
    void refreshAvatar();
    void handleSecretList(const FResult &result);
    void handleBannerList(const FResult &result);
    void handleSysSwitch(const FResult &result);
    void checkVersion();
    void handleVersionReply(const FResult &result);

    // Picture translation from the home page: the card's buttons.
    void pickPicture();
    void handlePickedPicture(const QStringList &paths);
    void startPictureTranslation();
    void showPictureHistory();
    void lookPicture();
    static QString pictureTranslationPath(const LanguageListModel &source, const LanguageListModel &target);
    void translatePicture(const QImage &picture, const QByteArray &file, const LanguageListModel &source,
                          const LanguageListModel &target);
    void handlePictureTranslation(const FResult &result, const QByteArray &chosen,
                                  const LanguageListModel &source, const LanguageListModel &target);

protected:
    void showEvent(QShowEvent *event) override;
    void layoutSubviews() override;

private:
    void viewDidLoad();
    void viewWillAppear();
    // Lays an overlay over the whole home screen, on top.
    void showOverlay(QWidget *overlay);
    // What the AI panel shows: the page once built, else its placeholder.
    QWidget *aiPanel();
    void dockAIPanel(QWidget *panel);
    void showErrorBriefly(const QString &text);
    void placeContent(QWidget *page);
    // The view in slot, created hidden on first use.
    template <typename T> T *hiddenView(QPointer<T> &slot);
    QWidget *lazyPage(QPointer<QWidget> &slot, const std::function<QWidget *(HomeVC *)> &make);
    // Shows a feature window, building it first when there is none.
    void showFeatureWindow(QPointer<HomeFeatureWindow> &slot,
                           const std::function<HomeFeatureWindow *()> &build);
    // The headphones and speech-recognition windows: white, 800 × 350 to start with.
    void showInterpretationWindow(QPointer<HomeFeatureWindow> &slot,
                                  const std::function<QWidget *(HomeVC *)> &make,
                                  const std::function<void(QWidget *)> &stop);
    // A feature window with this screen as its delegate; stop ends its feature when it closes.
    HomeFeatureWindow *makeDelegatedWindow(QSize size, QColor background, bool floating, QWidget *content,
                                           const std::function<void(QWidget *)> &stop);

    QPointer<HomeHeaderView> m_headerView;
    QPointer<HomeLeftView> m_leftView;
    QPointer<HomeMainView> m_mainView;
    QPointer<HomeTip1View> m_tip1View;
    QPointer<HomeTip2View> m_tip2View;
    QPointer<LoadingView> m_loadingView;
    QPointer<CustomTipView> m_errorView;
    QPointer<ContactCustomerAlertView> m_contactView;
    QPointer<VersionForceAlertView> m_versionView;
    QPointer<QWidget> m_documentView;
    QPointer<QWidget> m_pictureView;
    QPointer<QWidget> m_pictureDetailView;
    QPointer<QWidget> m_historyView;
    QPointer<QWidget> m_lookImgView;
    QPointer<QWidget> m_interviewSetView;
    QPointer<QWidget> m_meVC;
    QPointer<QWidget> m_settingVC;
    QPointer<QWidget> m_versionVC;
    QPointer<QWidget> m_aiWebVC;
    QPointer<AIPanelPlaceholder> m_aiPlaceholder;
    bool m_aiDocked = false;
    bool m_sizedWindow = false;

    QPointer<HomeFeatureWindow> m_screenWindow;
    QPointer<HomeFeatureWindow> m_headphonesWindow;
    QPointer<HomeFeatureWindow> m_speechWindow;
    QPointer<HomeFeatureWindow> m_aiIntervireWindow;
    QPointer<HomeFeatureWindow> m_meetingWindow;

    QPointer<QWidget> m_currentPage;
    int m_shownIndex = -1;
};
