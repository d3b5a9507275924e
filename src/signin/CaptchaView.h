#pragma once

#include <QPointer>
#include <QPushButton>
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

private:
    void setupWebView();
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
