#include "signin/LoginLeftView.h"

#include <QDesktopServices>
#include <QUrl>

#include "account/ContactCustomerAlertView.h"
#include "core/AppConfig.h"

namespace {
const QColor kGrey(0x99, 0x99, 0x99);
}

QString LoginLeftView::defaultSupportEmail() {
    return AppConfig::value("SUPPORT_EMAIL");
}

QString LoginLeftView::downloadSite() {
    return AppConfig::value("DOWNLOAD_SITE");
}

LoginLeftView::LoginLeftView(QWidget *parent)
    : SignInView(parent)
    , logoImg(imageView(QStringLiteral("logo"), 80, this))
    , tipLab(label(QStringLiteral("同声传译功能"), 17, Qt::black, this))
    , tip1Lab(
          label(QStringLiteral("实时网课翻译，会议翻译，\n实时电影直播翻译，实时出字幕"), 13, kGrey, this))
    , tip2Lab(label(QStringLiteral(" 实时屏幕翻译功能"), 17, Qt::black, this))
    , tip3Lab(label(QStringLiteral("实时翻译漫画，游戏实时屏幕，对话框"), 13, kGrey, this))
    , tip4Lab(label(QStringLiteral("全球跨语种实时音视频通话翻译功能"), 17, Qt::black, this))
    , tip5Lab(label(QStringLiteral("三方语音视频通话翻译"), 13, kGrey, this))
    , tip6Lab(label(QStringLiteral("无法登录、软件问题请联系客服"), 13, kGrey, this))
    , tip8Lab(label(QStringLiteral("邮箱： ") + defaultSupportEmail(), 13, kGrey, this))
    , tip10Lab(label(QStringLiteral("企业微信："), 13, kGrey, this))
    , tip11Lab(label(QStringLiteral("<u>点击查看</u>"), 13, QColor(0, 0, 0, 230), this))
    , tip7Lab(label(QStringLiteral("<u>官网下载地址，点击打开</u>"), 13, QColor(15, 227, 189), this)) {
    setObjectName(QStringLiteral("loginLeftView"));
    setStyleSheet(QStringLiteral("#loginLeftView { background: white; }"));
    for (QLabel *l : {tipLab, tip1Lab, tip2Lab, tip3Lab, tip4Lab, tip5Lab, tip6Lab, tip8Lab, tip7Lab})
        l->setAlignment(Qt::AlignCenter);
    onClick(tip11Lab, [this] { didTapContact(); });
    onClick(tip7Lab, [this] { didTap2(); });
}

LoginLeftView::~LoginLeftView() {
    // A closed card has no parent any more; it belongs to this panel.
    if (m_contactView && !m_contactView->parentWidget())
        delete m_contactView;
}

void LoginLeftView::resizeEvent(QResizeEvent *event) {
    SignInView::resizeEvent(event);
    const int cx = 120 + 40; // centre of the logo
    logoImg->move(120, 20);
    int y = 20 + 80;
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
    tip10Lab->setGeometry(cx - 40 - s10.width() / 2, y + 10, s10.width(), s10.height());
    const QSize s11 = tip11Lab->sizeHint();
    tip11Lab->setGeometry(tip10Lab->geometry().right() + 1, tip10Lab->y(), s11.width(), s11.height());
    y = tip10Lab->geometry().bottom() + 1;
    place(tip7Lab, 10);
}

ContactCustomerAlertView *LoginLeftView::contactView() {
    if (!m_contactView)
        m_contactView = new ContactCustomerAlertView;
    return m_contactView;
}

void LoginLeftView::loadContactImage(const QString &address) {
    contactView()->loadImage(address);
}

void LoginLeftView::didTapContact() {
    QWidget *container = window() != this ? window() : parentWidget();
    if (!container)
        return;
    ContactCustomerAlertView *card = contactView();
    card->setParent(container);
    card->setGeometry(container->rect());
    card->show();
    card->raise();
}

void LoginLeftView::didTap2() {
    const QUrl url(downloadSite());
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        QDesktopServices::openUrl(url);
}
