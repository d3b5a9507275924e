#pragma once

#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QUrl>
#include <QWidget>

#include "platform/web/WebScriptMessage.h"
#include "signin/CaptchaMessage.h"

class CaptchaViewDelegate;
class WebShell;

// The web captcha over a sign-in page: the captcha page in a web view, a ✕ in the top-right
// corner and a dimming layer over the rest of the window. Results reach the owner through
// CaptchaViewDelegate. Messages count only when they come from the main frame while it shows
// the captcha page's own origin.
class CaptchaView : public QWidget {
    Q_OBJECT
public:
    // The captcha page's address (a deployment setting).
    static QUrl captchaPageAddress();
    // Whether that address is a web page; without one no captcha can be solved.
    static bool isAvailable();
    // What a sign-in page says instead of opening the captcha when it is not available.
    static QString unavailableTip();

    // The captcha's size on the sign-in pages, and its frame over an owner's view: centred
    // 15 right of and 15 above the owner's centre.
    static constexpr QSize kSize{330, 240};
    static QRect frameOver(const QRect &owner);
    // Where the page and the ✕ lie in a captcha view of that size.
    static QRect pageArea(const QSize &size);
    static QRect closeArea(const QSize &size);

    // A new captcha over owner's view, dimming it, with delegate as its owner.
    static CaptchaView *present(QWidget *owner, CaptchaViewDelegate *delegate);

    explicit CaptchaView(QWidget *parent = nullptr);
    ~CaptchaView() override;

    void setDelegate(CaptchaViewDelegate *delegate) { m_delegate = delegate; }

    // The dimming layer while it is shown (nullptr once removed).
    QWidget *dimmingLayer() const { return m_bg; }
    QPushButton *closeButton() const { return m_closeButton; }
    WebShell *webView() const { return m_webView; }

    // One message of the page as the bridge delivers it.
    void handleScriptMessage(const WebScriptMessage &message);

    static QString bridgeScript();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static constexpr int kCloseSize = 30;

    void setupWebView();
    void layoutParts();
    void loadCaptcha();
    void injectBridgeScript();
    void handleCaptchaMessage(const CaptchaMessage &message);
    void closeButtonClicked();
    // Tells the owner the captcha closed, then takes the dimming layer away.
    void reportClose();
    void removeDimmingLayer();

    CaptchaViewDelegate *m_delegate = nullptr;
    QPointer<QWidget> m_bg;
    QPointer<QWidget> m_observedContent;
    QPushButton *m_closeButton = nullptr;
    WebShell *m_webView = nullptr;
};
