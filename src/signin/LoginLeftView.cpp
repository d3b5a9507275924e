/*
 * Fills the left panel with the logo, the feature texts and the support lines, laid out downwards
 * around one centre line. Two underlined labels react to clicks: one puts the customer-service
 * card over the window, the other opens the download site in the browser. The card is created
 * without a parent and changes hands when it is shown, so the panel tracks it through a guarded
 * pointer.
 */
#include "signin/LoginLeftView.h"

#include <QUrl>

#include "core/AppTheme.h"
#include "platform/config/AppConfig.h"
#include "platform/web/WebShell.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ContactCustomerAlertView.h"
#include "uikit/EdgePin.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"
#include "uikit/WebImageLoader.h"

namespace {
QLabel *label(QWidget *parent, const QString &text, int px, const QColor &c, bool underlined = false) {
    QLabel *l = ViewStyle::makeLabel(parent, text, px, c, Qt::AlignCenter, false);
    if (underlined) {
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
    }
    return l;
}
} // namespace

LoginLeftView::LoginLeftView(QWidget *parent)
    : SignInView(parent)
    , logoImg(imageView(QStringLiteral("logo"), 80, this))
    , tipLab(label(this, QStringLiteral("同声传译功能"), 17, Qt::black))
    , tip1Lab(label(this, QStringLiteral("实时网课翻译，会议翻译，\n实时电影直播翻译，实时出字幕"), 13,
                    color999999()))
    , tip2Lab(label(this, QStringLiteral(" 实时屏幕翻译功能"), 17, Qt::black))
    , tip3Lab(label(this, QStringLiteral("实时翻译漫画，游戏实时屏幕，对话框"), 13, color999999()))
    , tip4Lab(label(this, QStringLiteral("全球跨语种实时音视频通话翻译功能"), 17, Qt::black))
    , tip5Lab(label(this, QStringLiteral("三方语音视频通话翻译"), 13, color999999()))
    , tip6Lab(label(this, QStringLiteral("无法登录、软件问题请联系客服"), 13, color999999()))
    , tip8Lab(label(this, QStringLiteral("邮箱： ") + AppConfig::supportEmail(), 13, color999999()))
    , tip10Lab(label(this, QStringLiteral("企业微信："), 13, color999999()))
    , tip11Lab(label(this, QStringLiteral("点击查看"), 13, QColor(0, 0, 0, 230), true))
    , tip7Lab(label(this, QStringLiteral("官网下载地址，点击打开"), 13, ViewStyle::themeGreen(), true)) {
    ViewLayer::of(this)->setBackgroundColor(Qt::white);
    ClickRecognizer::attach(tip11Lab, this, [this] { didTapContact(); });
    ClickRecognizer::attach(tip7Lab, this, [this] { didTap2(); });
}

LoginLeftView::~LoginLeftView() {
    // A card taken off its container has no parent any more; it belongs to this panel.
    if (m_contactView && !m_contactView->parentWidget())
        delete m_contactView;
}

void LoginLeftView::layoutSubviews() {
    const int cx = 120 + 40; // centre of the logo
    logoImg->move(120, 20);
    int y = 20 + 80;
    // Places a label centred on cx, gap pixels under the previous one, and moves y to just below
    // it. A width of 0 means the label's own width. The first call starts from y = 100 with gap
    // 30, so the label's top is at 130 and its 300 pixels begin at x = 10.
    auto place = [&](QLabel *l, int gap, int width = 0) {
        const QSize s = l->sizeHint();
        const int w = width > 0 ? width : s.width();
        l->setGeometry(cx - w / 2, y + gap, w, s.height());
        y = l->geometry().bottom() + 1;
    };
    place(tipLab, 30, 300);
    place(tip1Lab, 5, 300);
    place(tip2Lab, 20, 300);
    place(tip3Lab, 5, 300);
    place(tip4Lab, 20, 300);
    place(tip5Lab, 5, 300);
    place(tip6Lab, 40);
    place(tip8Lab, 10);
    const QSize s10 = tip10Lab->sizeHint();
    // These two labels share a row, so they bypass place(): the first is centred 40 left of the
    // logo's centre, the second follows directly.
    tip10Lab->setGeometry(cx - 40 - s10.width() / 2, y + 10, s10.width(), s10.height());
    const QSize s11 = tip11Lab->sizeHint();
    tip11Lab->setGeometry(tip10Lab->geometry().right() + 1, tip10Lab->y(), s11.width(), s11.height());
    // Moves y on by hand, as place() would have done, so that the last label lands under this row.
    y = tip10Lab->geometry().bottom() + 1;
    place(tip7Lab, 10);
}

ContactCustomerAlertView *LoginLeftView::contactView() {
    // The guarded pointer is also null after a container has deleted the card, in which case a new
    // one is made.
    if (!m_contactView)
        m_contactView = new ContactCustomerAlertView;
    return m_contactView;
}

void LoginLeftView::loadContactImage(const QString &address) {
    WebImageLoader::shared().load(contactView()->iconImg(), QUrl(address));
}

void LoginLeftView::didTapContact() {
    // window() returns the panel itself when it is top-level; the parent is used then, and without
    // one nothing is shown.
    QWidget *container = window() != this ? window() : parentWidget();
    if (container)
        EdgePin::addAndPin(contactView(), container);
}

void LoginLeftView::didTap2() {
    WebShell::openExternally(QUrl(AppConfig::downloadSite()));
}
