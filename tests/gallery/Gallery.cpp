/*
 * Lists the application's windows as named states, each with a function that builds the window
 * over made-up data, shows it and returns the widget to check. prepare() comes first: it points
 * the network layer at the test backend and stores a profile. windows() then gathers the
 * functions, and nothing is built until a caller runs one. The helpers either place a widget (in a
 * main window, a feature window, alone or over an empty host) or make the records, pictures and
 * running sessions it shows. Tips, toasts, saved lists and Defaults are shared by the entries, so
 * each sets what it needs before it opens.
 */
#include "Gallery.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "account/BusinessCooperationAlertView.h"
#include "account/BusinessCooperationVC.h"
#include "account/ContactCustomerVC.h"
#include "account/FeekBackView.h"
#include "account/MeMianVC.h"
#include "account/ShareAppAlertView.h"
#include "account/ShareAppVC.h"
#include "ai/AIWebViewController.h"
#include "ai/AiInterviewSetView.h"
#include "ai/AiInterviewVC.h"
#include "ai/ReportView.h"
#include "core/Defaults.h"
#include "core/DocumentTranslationModel.h"
#include "core/FNetworkTool.h"
#include "core/PictureHistoryList.h"
#include "core/UserBaseModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "document/DocTranslateAlertView.h"
#include "document/DocTranslateUsrView.h"
#include "document/DocumentTranslationVC.h"
#include "historyui/HistoryMainVC.h"
#include "historyui/HistoryView.h"
#include "history/SavedSessionList.h"
#include "historyui/SubtitleDetailAlertShareView.h"
#include "historyui/SubtitleDetailAlertView.h"
#include "historyui/SubtitleExportVC.h"
#include "home/ChatWKPage.h"
#include "home/HomeFeatureWindow.h"
#include "home/HomeTip1View.h"
#include "home/HomeTip2View.h"
#include "home/HomeVC.h"
#include "home/VersionMianVC.h"
#include "live/HeadphonesTranslateVC.h"
#include "live/SpeechRecognitionVC.h"
#include "live/TranslateOptionView.h"
#include "speech/EngineFailureText.h"
#include "live/VQTranslatePagerVC.h"
#include "meeting/MeetingSettingVC.h"
#include "meeting/MeetingSideWindow.h"
#include "meeting/MeetingSubtitleShareVC.h"
#include "meeting/MeetingVC.h"
#include "onboarding/NewGuideVC.h"
#include "picture/LookPictrueAlertView.h"
#include "picture/PictureDetailVC.h"
#include "picture/PictureHistoryVC.h"
#include "picture/PictureHistoryView.h"
#include "picture/PictureTranslateDetailView.h"
#include "picture/PictureTranslateView.h"
#include "picture/PictureTranslationVC.h"
#include "platform/notify/NotificationCenter.h"
#include "screen/ScreenTranslateSettingView.h"
#include "screen/ScreenTranslateUsrView.h"
#include "screen/ScreenTranslateVC.h"
#include "screen/SnipOwner.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"
#include "settings/SettingMainVC.h"
#include "settings/SubtitleSettingVC.h"
#include "settings/SystemSettingVC.h"
#include "settings/TranslateSettingVC.h"
#include "settings/VoiceSettingVC.h"
#include "signin/CaptchaView.h"
#include "signin/EmailLoginVC.h"
#include "signin/ForgetPwdVC.h"
#include "signin/GuideVC.h"
#include "signin/LoginVC.h"
#include "signin/PhoneLoginVC.h"
#include "signin/RegisterPhoneVC.h"
#include "signin/RegisterVC.h"
#include "signin/WechatLoginView.h"
#include "uikit/ContactCustomerAlertView.h"
#include "uikit/ContactTipView.h"
#include "uikit/CustomSuccessTipView.h"
#include "uikit/CustomTipView.h"
#include "uikit/HomeTipNoView.h"
#include "uikit/HomeTipView.h"
#include "uikit/LoadingView.h"
#include "uikit/MainWindow.h"
#include "uikit/ProgressHUD.h"
#include "uikit/TipAlertView.h"
#include "uikit/TipTool.h"
#include "uikit/TipVC.h"
#include "uikit/Toast.h"
#include "uikit/VersionAlertView.h"
#include "uikit/VersionForceAlertView.h"
#include "uikit/Web1ViewVC.h"
#include "uikit/WebViewVC.h"
#include "support/TestHelpers.h"

namespace Gallery {

// The character takes three bytes in UTF-8, so 80 of them and the five bytes of the extension make
// 245 bytes. The name is 85 characters long and still within the 255 bytes; 85 such characters
// would leave no room for the extension.
QString longestFileName() {
    // File systems take 255 bytes a name; in Chinese that is 85 characters.
    return QString(80, QChar(0x6587)) + QStringLiteral(".docx");
}

namespace {

// Two sentences of plain text, used alike for a tip, an alert and an error toast, so the three can
// be compared on the same words.
const QString kLongTip = QStringLiteral("网络连接失败，请检查网络设置后重试。如果问题仍然存在，请联系客服获取帮助。");

// A page in the main window, the way the application shows its screens.
QWidget *inMainWindow(QWidget *page, QSize size = QSize(1000, 550)) {
    // The window has no parent and is not returned. The caller reaches it through page->window()
    // and deletes it there, which takes the page along, while the checks start at the page itself.
    auto *window = new MainWindow(size);
    window->setStyleMask(MainWindow::standard); // as the application leaves it once styled
    window->setContentViewController(page);
    window->show();
    return page;
}

// A page in a feature window of the home screen, on the window's background.
QWidget *inFeatureWindow(QWidget *page, const QColor &background = Qt::white) {
    // The background is a parameter because some pages are meant to lie on a see-through colour:
    // the screen translation and interview entries pass subtitleBackground(), the others keep
    // white.
    auto *window = new HomeFeatureWindow({QSize(800, 600), 15, background, false});
    window->setContentViewController(page);
    window->show();
    return page;
}

// A window standing on its own at the size it gives itself.
QWidget *alone(QWidget *window) {
    // The widget is its own top-level window here, so the widget that is checked and the window
    // that is grabbed are the same.
    window->show();
    return window;
}

// An empty main window the overlays, tips and toasts are laid over.
QWidget *host() {
    // Each call makes a new window, so two entries do not lay their overlays over the same host.
    // The page comes back rather than the window: TipTool and TipAlertView are given the page,
    // while the toasts and overlays take page->window().
    auto *window = new MainWindow(QSize(1000, 550));
    auto *page = new QWidget;
    // A plain child widget paints no background of its own; with this it fills itself from its
    // palette, which gives the overlays an even ground.
    page->setAutoFillBackground(true);
    window->setContentViewController(page);
    window->show();
    return page;
}

// The subtitle background at alpha, as the screen-translation and interview windows have it.
QColor subtitleBackground(qreal alpha) {
    // The colour follows the background set in the shared option manager at the time of the call.
    // setAlphaF() replaces whatever alpha it came with, so 0.3 gives the same transparency for
    // each colour chosen.
    QColor c = VQGlobalOptionManager::translateWindowBackground(VQGlobalOptionManager::shared().backgroundColor());
    c.setAlphaF(alpha);
    return c;
}

// The overlay is attached to the whole window, not to the page in it, and must be attached before
// it is shown. The overlay is returned, so the checks cover its own widgets and leave the host's
// out.
QWidget *overHost(OverlayView *overlay) {
    overlay->attach(host()->window());
    overlay->show();
    return overlay;
}

// The index keeps sessions apart: session 3 gets the file name "s3", a timeStr three above the
// base and the minute 03. Each holds the same four rows, which differ in their time alone.
VQHistoryListModel session(int i, const QString &title) {
    VQHistoryListModel e;
    e.fileName = QStringLiteral("s%1").arg(i);
    e.timeStr = 1718000000.0 + i;
    // The remainder keeps the minute at two digits: index 12 gives "12:02:00", where the bare
    // index would give "12:012:00".
    e.time = QStringLiteral("2024-06-10 12:0%1:00").arg(i % 10);
    e.title = title;
    for (int r = 0; r < 4; ++r) {
        // Starting from makeDefault() leaves the fields not set here at the model's own defaults.
        VQTranslationHistoryDetailsModel row = VQTranslationHistoryDetailsModel::makeDefault();
        row.time = QStringLiteral("12:0%1").arg(r);
        row.sourceText = QStringLiteral("Good morning, everyone. Let us begin today's meeting.");
        row.resultText = QStringLiteral("大家早上好，我们开始今天的会议。");
        e.models.append(row);
    }
    return e;
}

// Stores the sessions where the history pages look for them, so it has to run before such a page
// is built.
void fillHistory() {
    QList<VQHistoryListModel> list;
    // The first session gets a title with 40 extra characters, the other five a short one with
    // their number. One list thus shows a title that may not fit its row beside titles that do.
    for (int i = 0; i < 6; ++i)
        list.append(session(i, i == 0 ? QStringLiteral("同声传译-") + QString(40, QChar(0x4F1A))
                                      : QStringLiteral("同声传译-%1").arg(i)));
    SavedSessionList::write(list);
}

// Drawn in code, so the tests need no picture file. The font is sized in pixels, not points, so
// the text keeps its size in the picture whatever the screen's resolution.
QImage somePicture() {
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(QColor(230, 240, 250));
    QPainter p(&image);
    p.setPen(Qt::black);
    QFont f;
    f.setPixelSize(40);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Hello, world"));
    return image;
}

// The picture before and after translation is the same one, held as PNG data in Base64 text. It is
// drawn and encoded anew for each record.
PictureHistoryModel pictureRecord(int i) {
    PictureHistoryModel r;
    r.timeStr = 1734300000.0 + i;
    // The fixed format with one decimal gives "1734300001.0" for index 1. QString::number()
    // without it would round to six digits and write an exponent, and all records would then share
    // one title.
    r.title = QString::number(r.timeStr, 'f', 1);
    r.time = QStringLiteral("2024-12-16 0%1:00:00").arg(i % 10);
    r.oldImgage = TestHelpers::pngBase64(somePicture());
    r.newImgage = r.oldImgage;
    r.sourceText = QStringLiteral("Hello, world");
    r.resultText = QStringLiteral("你好，世界");
    r.form = QStringLiteral("英语");
    r.to = QStringLiteral("中文(简体)");
    return r;
}

// The name serves as both title and file name, and the status is stored as the text given. The
// callers use "Running", "Succeeded" and "Failed"; the comparison below is exact, case included.
DocumentTranslationModel documentRecord(const QString &status, const QString &name) {
    DocumentTranslationModel r;
    r.timeStr = 1734300000.0;
    r.title = name;
    r.time = QStringLiteral("2024-12-16 08:00:00");
    r.fileName = name;
    r.form = QStringLiteral("英语");
    r.to = QStringLiteral("中文(简体)");
    r.price = QStringLiteral("0");
    r.status = status;
    r.orginPath = QStringLiteral("TASK-1");
    // A finished document alone has a translated file to point at; for the other statuses
    // translatePath stays as the model's constructor left it.
    if (status == QLatin1String("Succeeded"))
        r.translatePath = QStringLiteral("http://127.0.0.1:9/files/translated.docx");
    return r;
}

// The card takes no argument, so its record goes into Defaults under the model's key before the
// card is built. Without a record nothing is written and nothing is removed: the empty state needs
// Defaults to hold no record at that moment.
QWidget *documentCard(const std::optional<DocumentTranslationModel> &record) {
    if (record)
        Defaults::set(DocumentTranslationModel::key(), *record);
    return overHost(new DocTranslateAlertView);
}

// A server's error message at its longest: 3,000 characters, with markup it should not have.
QString longestBackendMessage() {
    QString text = QStringLiteral("<b>服务器错误</b>：");
    const QString sentence = QStringLiteral("请求处理失败，服务暂时不可用，请稍后重试。");
    // Whole sentences are added until the length is reached, and the cut below makes it exact. The
    // opening has 13 characters and a sentence 21, so 143 sentences give 3016, and the last one is
    // cut after its fifth character.
    while (text.size() < 3000)
        text += sentence;
    return text.left(3000);
}

// The floating subtitle window as the application opens it, its page running a session with
// rows: finished sentences, one still being spoken, the clock at twelve minutes.
VQTranslatePagerVC *runningLivePage() {
    // The shared option manager opens this window and keeps it, unlike the feature windows made
    // above, so the window is asked for after the call that opens it.
    VQGlobalOptionManager::shared().openTranslateWindow();
    QWidget *window = VQGlobalOptionManager::shared().translateWindow();
    // The page is found by its type among the window's descendants. findChild() gives null when
    // there is none, and the result is used at once, so the manager's window must hold such a
    // page.
    auto *page = window->findChild<VQTranslatePagerVC *>();
    // Once its languages have come and their wait has ended, as a session starts only then.
    TestHelpers::waitUntil([page] {
        return page->optionView()->sourceBtn()->count() > 0 && !page->tipView()->isVisible();
    });
    // The page is put into its playing state by hand and the lines below are handed straight to
    // it, so its contents do not depend on a microphone or a speech service. The flag is set
    // before the controls are switched.
    page->isPlaying = true;
    page->showPlayingControls();
    const QStringList sources = {QStringLiteral("Good morning, everyone. Let us begin today's meeting."),
                                 QStringLiteral("First, a look at last quarter's figures."),
                                 QStringLiteral("Sales grew by twelve percent over the year before.")};
    const QStringList targets = {QStringLiteral("大家早上好，我们开始今天的会议。"),
                                 QStringLiteral("首先，看一下上个季度的数据。"),
                                 QStringLiteral("销售额比前一年增长了百分之十二。")};
    // Sources and targets are paired by position, and the loop runs to the length of the sources.
    // A sentence added to one list needs its partner at the same place in the other.
    for (int i = 0; i < sources.size(); ++i)
        page->applyTranslationResult(sources.at(i), targets.at(i), true);
    // The false marks a sentence that is not finished. It goes last, since it stands for the words
    // being spoken after the three complete sentences.
    page->applyTranslationResult(QStringLiteral("Next, the plans for"), QStringLiteral("接下来，计划"),
                                 false);
    // The clock's text is written to its label instead of being counted up, as runningMeeting()
    // does through tickClock().
    page->optionView()->timeLab()->setText(QStringLiteral("00:12:34"));
    page->optionView()->equipmentLab()->setText(TranslateOptionView::kMicrophoneSound);
    return page;
}

// The meeting in its window, running: both parties' lines, the clock, the service's region.
QWidget *runningMeeting() {
    // The page is in its window and in the playing state before the first line arrives. The lines
    // then go in through the page's own result handlers, which take the side that spoke, the
    // source text and its translation.
    auto *page = new MeetingVC;
    inFeatureWindow(page);
    page->updatePlayingState(true);
    const QList<std::pair<QString, QString>> mine = {
        {QStringLiteral("大家好，我们开始吧。"), QStringLiteral("Hello everyone, let's begin.")},
        {QStringLiteral("先看一下日程安排。"), QStringLiteral("First, a look at the schedule.")}};
    const QList<std::pair<QString, QString>> other = {
        {QStringLiteral("Thanks for having us today."), QStringLiteral("感谢今天邀请我们。")},
        {QStringLiteral("We have three points to discuss."), QStringLiteral("我们有三点要讨论。")}};
    // The lines are grouped by side, first all of one party and then all of the other, so they do
    // not alternate as they would in a talk.
    for (const auto &[source, result] : mine)
        page->onFinalResult(MeetingSide::mine, source, result);
    for (const auto &[source, result] : other)
        page->onFinalResult(MeetingSide::other, source, result);
    // An unfinished line follows the finished ones of the same side, so that side shows both kinds
    // at once.
    page->onPartialResult(MeetingSide::other, QStringLiteral("The first one is"), QStringLiteral("第一点是"));
    // 754 is 12 × 60 + 34, so with a second to each tick the clock stands at 12:34, the same time
    // the live page shows.
    for (int i = 0; i < 754; ++i)
        page->tickClock();
    // The region reaches the page as a notification, not through a call, so it is posted once the
    // page exists. The name and the "message" key are plain strings and have to match what the
    // observer expects.
    NotificationCenter::defaultCenter().post(QStringLiteral("WRtokenAreaString"),
                                             {{QStringLiteral("message"), QStringLiteral("eastasia")}});
    return page;
}

// The capture tools' side of an overlay: nothing runs behind it.
class GalleryOwner : public SnipOwner {
public:
    // The state is simply stored and given back, so a controller reads the value it last set.
    CaptureState captureState() const override { return m_state; }
    void setCaptureState(CaptureState state) override { m_state = state; }
    bool isRunning() const override { return true; }
    // Does nothing on purpose: the caller deletes the window, and its controller follows through
    // the connection made in overlayOnScreen().
    void closeOverlays() override {}
    quint64 session() const override { return 1; }

private:
    // Belongs to the one owner that overlayOnScreen() keeps for all its overlays; hilight is what
    // the first of them starts from.
    CaptureState m_state = CaptureState::hilight;
};

// A desktop as the overlays are laid over it: a window with text on a coloured background.
QImage desktopPicture(const QSize &size) {
    // The drawn window covers x from 120 to 760 and y from 90 to 470, with a strip 30 high as its
    // title bar. The mouse positions in the picker entries are chosen to fall inside it, so both
    // have to change together.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(70, 110, 160));
    QPainter p(&image);
    p.fillRect(QRect(QPoint(120, 90), QSize(640, 380)), QColor(250, 250, 250));
    p.fillRect(QRect(QPoint(120, 90), QSize(640, 30)), QColor(220, 220, 225));
    p.setPen(Qt::black);
    QFont f;
    f.setPixelSize(22);
    p.setFont(f);
    const QStringList lines = {
        QStringLiteral("Quarterly report"), QStringLiteral("Sales grew by twelve percent."),
        QStringLiteral("Costs stayed flat."), QStringLiteral("Next steps: hire two engineers.")};
    // The point given to drawText() is the start of the baseline, not the top of the line. The
    // four baselines lie at 170, 210, 250 and 290, all below the title strip.
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QPoint(150, 170 + 40 * i), lines.at(i));
    return image;
}

// An overlay over the primary screen's picture; the controller goes once its window has.
SnipWindowController *overlayOnScreen(SnipWindowController::Mode mode) {
    // Static, because controllers keep living after this function returns and are given a pointer
    // to their owner.
    static GalleryOwner owner;
    QScreen *screen = QGuiApplication::primaryScreen();
    auto *controller = new SnipWindowController(&owner, mode, screen, 0);
    // The picture has the size of the screen's geometry, so a position on the screen and in the
    // picture are the same, and it fits whatever screen the tests run on.
    controller->startCapture(desktopPicture(screen->geometry().size()));
    // Callers are handed the window alone and delete that. Its destroyed signal then disposes of
    // the controller, by deleteLater(), so the controller goes when the event loop next runs and
    // not inside the window's destructor.
    QObject::connect(controller->window(), &QObject::destroyed, controller, &QObject::deleteLater);
    return controller;
}

// For overlays that can be built without arguments and need no data. One that has to be filled
// first is built by its entry and passed to overHost().
template <typename Overlay>
QWidget *overlay() {
    return overHost(new Overlay);
}

} // namespace

// Has to run before a window is opened, since pages may ask for their data as they are built.
void prepare(const QString &backendBase) {
    FNetworkTool::setBaseHost(backendBase);
    // The path is appended with its own slash, so backendBase must come without one at its end.
    // The address travels in the environment, as UTF-8 bytes, and not through FNetworkTool.
    qputenv("VELQO_CAPTCHA_URL", (backendBase + QStringLiteral("/captcha.html")).toUtf8());
    UserBaseModel profile;
    profile.userId = QStringLiteral("8");
    profile.nickName = QStringLiteral("测试用户");
    profile.mobile = QStringLiteral("13800000000");
    UserBaseModel::store(profile);
}

// The entries capture nothing, so their functions stay usable after this one has returned, and
// running one again builds a new window. The window name and the state together tell entries
// apart, so a new entry for a listed class needs a state not yet used for it.
QList<GalleryWindow> windows() {
    QList<GalleryWindow> list;
    // Holds a reference to list, so it is for use within this function alone; the functions it
    // stores do not refer to it.
    const auto add = [&list](const QString &window, const QString &state, std::function<QWidget *()> open) {
        list.append({window, state, std::move(open)});
    };
    const QString empty = QStringLiteral("empty");
    const QString filled = QStringLiteral("filled");
    const QString error = QStringLiteral("error");
    const QString longest = QStringLiteral("longest");

    // Before signing in.
    add("GuideVC", empty, [] { return inMainWindow(new GuideVC); });
    add("NewGuideVC", empty, [] { return alone(new NewGuideVC); });
    add("LoginVC", empty, [] { return inMainWindow(new LoginVC); });
    add("PhoneLoginVC", empty, [] { return inMainWindow(new PhoneLoginVC); });
    add("EmailLoginVC", empty, [] { return inMainWindow(new EmailLoginVC); });
    add("RegisterVC", empty, [] { return inMainWindow(new RegisterVC); });
    add("RegisterPhoneVC", empty, [] { return inMainWindow(new RegisterPhoneVC); });
    add("ForgetPwdVC", empty, [] { return inMainWindow(new ForgetPwdVC); });
    add("CaptchaView", empty, [] {
        // Placed as the sign-in page places it, over the stand-in's captcha page.
        QWidget *login = inMainWindow(new LoginVC);
        auto *captcha = new CaptchaView(login);
        // 165 and 120 are half the view's 330 and 240, so its centre lies 15 right of and 15 above
        // the page's. On a page of 1000×550 the top-left corner comes to 350,140. This reads the
        // page's size, so the page is shown first.
        captcha->setGeometry(login->width() / 2 + 15 - 165, login->height() / 2 - 15 - 120, 330, 240);
        captcha->show();
        // Puts the view on top of its siblings in the login page, which would otherwise be drawn
        // in the order they were stacked.
        captcha->raise();
        return captcha;
    });
    add("WechatLoginView", empty, [] { return alone(new WechatLoginView); });
    add("Web1ViewVC", empty, [] { return alone(new Web1ViewVC); });
    add("WebViewVC", empty, [] { return alone(new WebViewVC); });

    // Home and its overlays.
    add("HomeVC", empty, [] { return inMainWindow(new HomeVC); });
    add("HomeTip1View", empty, [] { return overlay<HomeTip1View>(); });
    add("HomeTip2View", empty, [] { return overlay<HomeTip2View>(); });
    add("HomeTipNoView", empty, [] { return overlay<HomeTipNoView>(); });
    add("HomeTipView", empty, [] { return overlay<HomeTipView>(); });
    add("CustomTipView", empty, [] { return overlay<CustomTipView>(); });
    add("CustomSuccessTipView", empty, [] { return overlay<CustomSuccessTipView>(); });
    add("ContactTipView", empty, [] { return overlay<ContactTipView>(); });
    add("ContactCustomerAlertView", empty, [] { return overlay<ContactCustomerAlertView>(); });
    add("VersionAlertView", empty, [] { return overlay<VersionAlertView>(); });
    add("VersionForceAlertView", empty, [] { return overlay<VersionForceAlertView>(); });
    add("VersionMianVC", empty, [] { return inMainWindow(new VersionMianVC); });
    add("ChatWKPage", empty, [] { return inFeatureWindow(new ChatWKPage); });

    // Tips, alerts and toasts over a window.
    add("TipTool", filled, [] {
        QWidget *page = host();
        TipTool::shared().show(page, QStringLiteral("复制成功"), 60000);
        // Returns the window, not the page, so the checks start high enough to take in the tip
        // wherever in that window it was placed.
        return page->window();
    });
    add("TipTool", longest, [] {
        QWidget *page = host();
        TipTool::shared().show(page, kLongTip, 60000);
        return page->window();
    });
    add("TipAlertView", error, [] {
        QWidget *page = host();
        TipAlertView::shared().showTip(page, kLongTip, QStringLiteral("确定"));
        return page->window();
    });
    add("TipAlertView", filled, [] {
        QWidget *page = host();
        TipAlertView::shared().showSuccess(page, QStringLiteral("保存成功"), QStringLiteral("确定"));
        return page->window();
    });
    add("TipAlertView", longest, [] {
        QWidget *page = host();
        // The last argument is a long path without a single space, a text that cannot be wrapped
        // between words as the sentences of other entries can.
        TipAlertView::shared().showSuccess(
            page, QStringLiteral("保存成功"), QStringLiteral("确定"),
            QStringLiteral("/home/user/Pictures/Velqo/translated-pictures-of-the-week/"
                           "1734300000.0-a-rather-long-picture-name-translated.png"));
        return page->window();
    });
    add("ProgressHUD", error, [] {
        QWidget *page = host();
        // The toast functions take a text and no window, so the shared HUD is told first where to
        // appear. Each toast entry sets this again, because the host of an earlier entry is
        // deleted by the caller.
        ProgressHUD::shared().containerView = page->window();
        showErrorToast(kLongTip);
        return page->window();
    });
    add("ProgressHUD", filled, [] {
        QWidget *page = host();
        ProgressHUD::shared().containerView = page->window();
        showWaiting(QStringLiteral("加载中"));
        return page->window();
    });
    add("LoadingView", filled, [] {
        QWidget *page = host();
        auto *loading = new LoadingView(page->window());
        loading->present(page->window(), QStringLiteral("上传中"));
        // The loading view itself is returned, so the bare host behind it is not checked.
        return loading;
    });
    add("TipVC", empty, [] { return alone(new TipVC); });

    // Running sessions.
    add("VQTranslatePagerVC", "running", [] { return runningLivePage(); });
    add("TipVC", "live share", [] {
        VQTranslatePagerVC *page = runningLivePage();
        // The tip window is asked for after the option is chosen, never before, since the choice
        // is what opens the sharing tip.
        page->didSelectOption(10);
        return page->tip1Window();
    });
    add("TipVC", "live share reconnecting", [] {
        VQTranslatePagerVC *page = runningLivePage();
        page->didSelectOption(10);
        // No connection is dropped here: the sentence is written onto the open tip's label, which
        // is enough to see how the longer text sits there.
        page->shareTip()->tipLab()->setText(
            QStringLiteral("分享连接已断开，正在自动重连，恢复后观众会继续看到字幕"));
        return page->tip1Window();
    });
    add("MeetingVC", "running", [] { return runningMeeting(); });
    add("MeetingSubtitleShareVC", "copied", [] {
        auto *page = new MeetingSubtitleShareVC(QStringLiteral("http://127.0.0.1:9/room/1234"));
        // The page is shown inside a side window here, where the empty state shows it alone.
        // deminiaturize() comes before the copy, so the alert has a window on the screen to appear
        // over.
        auto *window = new MeetingSideWindow(page, MeetingSubtitleShareVC::kSize, true);
        window->deminiaturize();
        page->copyAction();
        // What is checked is the shared alert that the copy brings up, not the page that was
        // copied from.
        return static_cast<QWidget *>(TipAlertView::shared().tipView());
    });
    add("SnipWindow", "picker", [] {
        SnipWindowController *c = overlayOnScreen(SnipWindowController::Mode::picker);
        // The point lies inside the window drawn by desktopPicture(), so the pointer rests on that
        // window and not on the coloured ground.
        c->mouseMoved(QPointF(400, 300));
        return static_cast<QWidget *>(c->window());
    });
    add("SnipWindow", "picker selection", [] {
        SnipWindowController *c = overlayOnScreen(SnipWindowController::Mode::picker);
        // Press, drag and release go in the order a user makes them; mouseUp() takes no point, so
        // the selection ends where the drag did. It runs from 140,140 to 700,330, which is 560×190
        // and takes in the baselines of all four drawn lines.
        c->mouseDown(QPointF(140, 140), 1);
        c->mouseDragged(QPointF(700, 330));
        c->mouseUp();
        return static_cast<QWidget *>(c->window());
    });
    add("SnipWindow", "quick",
        [] { return static_cast<QWidget *>(overlayOnScreen(SnipWindowController::Mode::quick)->window()); });

    // Toasts and tips with the longest texts they are given: a server's message of 3,000
    // characters with markup.
    add("ProgressHUD", "longest", [] {
        QWidget *page = host();
        ProgressHUD::shared().containerView = page->window();
        // The same message goes through showToast() here and showErrorToast() in the next entry,
        // so both kinds meet the markup and the length.
        showToast(longestBackendMessage());
        return page->window();
    });
    add("ProgressHUD", "longest error", [] {
        QWidget *page = host();
        ProgressHUD::shared().containerView = page->window();
        showErrorToast(longestBackendMessage());
        return page->window();
    });
    add("TipTool", "short", [] {
        QWidget *page = host();
        TipTool::shared().show(page, QStringLiteral("图片不完整，无法读取"), 60000);
        return page->window();
    });
    add("TipTool", "server message", [] {
        QWidget *page = host();
        TipTool::shared().show(page, longestBackendMessage(), 60000);
        return page->window();
    });
    add("TipAlertView", "server message", [] {
        QWidget *page = host();
        TipAlertView::shared().showTip(page, longestBackendMessage(), QStringLiteral("确定"));
        return page->window();
    });
    // The tip lies over a real page instead of the empty host, so it is seen among the page's own
    // widgets. The page is placed in its window and shown before the tip is asked for.
    add("TipTool", "document panel", [] {
        auto *page = new DocumentTranslationVC;
        inFeatureWindow(page);
        TipTool::shared().show(page, QStringLiteral("上传失败：未返回任务编号"), 60000);
        return static_cast<QWidget *>(page);
    });

    // Features.
    add("VQTranslatePagerVC", empty, [] { return inFeatureWindow(new VQTranslatePagerVC); });
    add("VQTranslatePagerVC", error, [] {
        auto *page = new VQTranslatePagerVC;
        inFeatureWindow(page);
        // The failure text goes in through the page's session, the way a message from the engine
        // would, once the page is in its window.
        page->session().tell(EngineFailureText::kServiceErrorText);
        return page->window();
    });
    add("HeadphonesTranslateVC", empty, [] { return inFeatureWindow(new HeadphonesTranslateVC); });
    add("SpeechRecognitionVC", empty, [] { return inFeatureWindow(new SpeechRecognitionVC); });
    // The speech service failed mid-session: the page is idle again and says why.
    add("SpeechRecognitionVC", error, [] {
        auto *page = new SpeechRecognitionVC;
        inFeatureWindow(page);
        page->session().tell(EngineFailureText::kConnectionLostText);
        return page->window();
    });
    add("MeetingVC", empty, [] { return inFeatureWindow(new MeetingVC); });
    add("MeetingSettingVC", empty, [] { return inFeatureWindow(new MeetingSettingVC); });
    add("MeetingSubtitleShareVC", empty,
        [] { return alone(new MeetingSubtitleShareVC(QStringLiteral("http://127.0.0.1:9/room/1234"))); });
    add("ScreenTranslateVC", empty, [] { return inFeatureWindow(new ScreenTranslateVC, subtitleBackground(0.3)); });
    add("ScreenTranslateUsrView", empty, [] {
        auto *page = new ScreenTranslateVC;
        inFeatureWindow(page, subtitleBackground(0.3));
        // The tutorial is opened before useView() is read; the view returned is the one lying over
        // the page, so the page's own widgets are not checked again.
        page->openTutorial();
        return page->useView();
    });
    add("ScreenTranslateSettingView", empty, [] {
        auto *page = new ScreenTranslateVC;
        inFeatureWindow(page, subtitleBackground(0.3));
        page->openHotKeySetting();
        return page->settingView();
    });
    add("PictureTranslationVC", empty, [] { return inFeatureWindow(new PictureTranslationVC); });
    add("PictureHistoryVC", empty, [] { return inFeatureWindow(new PictureHistoryVC); });
    add("PictureHistoryVC", filled, [] {
        // The list is written before the page is built, since the page is given no records and has
        // to find them in the store.
        PictureHistoryList::write({pictureRecord(1), pictureRecord(2), pictureRecord(3)});
        return inFeatureWindow(new PictureHistoryVC);
    });
    add("PictureDetailVC", filled, [] {
        auto *page = new PictureDetailVC;
        // showModel() takes no argument, so the record has to be in the model field before the
        // call.
        page->model = pictureRecord(1);
        page->showModel();
        return inFeatureWindow(page);
    });
    add("PictureTranslateView", empty, [] { return overlay<PictureTranslateView>(); });
    add("PictureTranslateDetailView", filled, [] {
        auto *view = new PictureTranslateDetailView;
        view->showRecord(pictureRecord(1));
        return overHost(view);
    });
    add("PictureHistoryView", empty, [] {
        auto *view = new PictureHistoryView;
        // The empty list is handed over explicitly, so the view goes through the same call as in
        // the filled state.
        view->showRecords({});
        return overHost(view);
    });
    add("PictureHistoryView", filled, [] {
        auto *view = new PictureHistoryView;
        view->showRecords({pictureRecord(1), pictureRecord(2), pictureRecord(3), pictureRecord(4)});
        return overHost(view);
    });
    add("LookPictrueAlertView", filled, [] {
        auto *view = new LookPictrueAlertView;
        view->setPicture(somePicture());
        return overHost(view);
    });
    add("DocumentTranslationVC", empty, [] { return inFeatureWindow(new DocumentTranslationVC); });
    add("DocTranslateAlertView", empty, [] { return documentCard(std::nullopt); });
    add("DocTranslateAlertView", "running",
        [] { return documentCard(documentRecord(QStringLiteral("Running"), QStringLiteral("报告.docx"))); });
    add("DocTranslateAlertView", filled,
        [] { return documentCard(documentRecord(QStringLiteral("Succeeded"), QStringLiteral("报告.docx"))); });
    add("DocTranslateAlertView", error,
        [] { return documentCard(documentRecord(QStringLiteral("Failed"), QStringLiteral("报告.docx"))); });
    // A finished document with the 85-character name. The card's name label may elide it, which
    // LayoutCheck::elidingWidgets() allows for.
    add("DocTranslateAlertView", longest,
        [] { return documentCard(documentRecord(QStringLiteral("Succeeded"), longestFileName())); });
    add("DocTranslateUsrView", empty, [] { return overlay<DocTranslateUsrView>(); });
    add("AIWebViewController", empty, [] { return inFeatureWindow(new AIWebViewController); });
    add("AiInterviewVC", empty, [] { return inFeatureWindow(new AiInterviewVC(std::nullopt), subtitleBackground(0.7)); });
    add("AiInterviewSetView", empty, [] { return overlay<AiInterviewSetView>(); });
    add("ReportView", empty, [] { return alone(new ReportView); });

    // History.
    add("HistoryMainVC", empty, [] { return inFeatureWindow(new HistoryMainVC); });
    add("HistoryMainVC", filled, [] {
        fillHistory();
        return inFeatureWindow(new HistoryMainVC);
    });
    add("HistoryView", empty, [] { return overlay<HistoryView>(); });
    add("HistoryView", filled, [] {
        fillHistory();
        return overlay<HistoryView>();
    });
    add("SubtitleDetailAlertView", filled, [] {
        auto *view = new SubtitleDetailAlertView;
        // The view gets its data directly and not from the saved list. The session and its rows
        // are set separately, so they must come from the same session, and reloadData() follows
        // once both are in place.
        const VQHistoryListModel s = session(1, QStringLiteral("同声传译-1"));
        view->model = s;
        view->dataArr = s.models;
        view->reloadData();
        return overHost(view);
    });
    add("SubtitleDetailAlertShareView", empty, [] { return overlay<SubtitleDetailAlertShareView>(); });
    add("SubtitleExportVC", empty, [] { return inFeatureWindow(new SubtitleExportVC); });
    add("SubtitleExportVC", filled, [] {
        fillHistory();
        return inFeatureWindow(new SubtitleExportVC);
    });

    // Settings and account.
    add("SettingMainVC", empty, [] { return inFeatureWindow(new SettingMainVC); });
    add("SubtitleSettingVC", empty, [] { return inFeatureWindow(new SubtitleSettingVC); });
    add("SystemSettingVC", empty, [] { return inFeatureWindow(new SystemSettingVC); });
    add("TranslateSettingVC", empty, [] { return inFeatureWindow(new TranslateSettingVC); });
    add("VoiceSettingVC", empty, [] { return inFeatureWindow(new VoiceSettingVC); });
    // Called filled although nothing is built here: the profile stored by prepare() is the data
    // there is to show.
    add("MeMianVC", filled, [] { return inMainWindow(new MeMianVC); });
    add("BusinessCooperationVC", empty, [] { return inMainWindow(new BusinessCooperationVC); });
    add("BusinessCooperationAlertView", empty, [] { return overlay<BusinessCooperationAlertView>(); });
    add("ContactCustomerVC", empty, [] { return inMainWindow(new ContactCustomerVC); });
    add("FeekBackView", empty, [] { return overlay<FeekBackView>(); });
    add("ShareAppVC", empty, [] { return inMainWindow(new ShareAppVC); });
    add("ShareAppAlertView", empty, [] { return overlay<ShareAppAlertView>(); });
    return list;
}

} // namespace Gallery
